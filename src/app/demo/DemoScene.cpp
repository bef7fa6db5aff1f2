/*
 * Builds the demo's nodes in code: a camera that orbits, a ground quad with a group of cubes, and
 * a canvas with a title and a button. BuildDemoScene adds the model before the interface, because
 * AddModel returns the spin component that the button's click handler switches. That handler and
 * DemoSpin share nothing but the spinning flag, which DemoSpin reads on each update.
 */
#include "DemoScene.h"

#include "DemoOrbit.h"
#include "DemoSpin.h"
#include "engine/core/MeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace demo {

using namespace engine;

namespace {

struct CubeSpec {
    Vec3 position;
    Color color;
};

// Positions are local to the Cubes node. The first cube sits at DemoOrbit's default target, so
// while that node stays at the origin the view turns about this cube's centre.
constexpr CubeSpec kCubes[] = {
    {{0.0f, 0.5f, 0.0f}, {0.90f, 0.22f, 0.21f, 1.0f}},  {{1.3f, 0.5f, 0.2f}, {0.26f, 0.63f, 0.28f, 1.0f}},
    {{-1.2f, 0.5f, 0.6f}, {0.12f, 0.53f, 0.90f, 1.0f}}, {{0.3f, 0.5f, -1.3f}, {0.98f, 0.75f, 0.18f, 1.0f}},
    {{0.1f, 1.5f, 0.0f}, {0.61f, 0.15f, 0.69f, 1.0f}},
};

void AddCamera(Scene& scene) {
    Node* node = scene.CreateNode("Main Camera");
    node->SetTag("MainCamera");
    auto* camera = node->AddComponent<Camera>();
    camera->fieldOfView = 50.0f;
    camera->backgroundColor = Color{0.80f, 0.87f, 0.95f, 1.0f};
    node->AddComponent<DemoOrbit>();
}

DemoSpin* AddModel(Scene& scene) {
    Node* ground = scene.CreateNode("Ground");
    ground->AddComponent<MeshFilter>(Mesh::Quad());
    ground->AddComponent<MeshRenderer>(Material::Create("Ground", Color{0.55f, 0.58f, 0.52f, 1.0f}));
    ground->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // the quad's front turns to face up
    // The scale applies in the quad's own axes, before the turn: its x and y become the ground's
    // width and depth, and z is only its thickness.
    ground->SetLocalScale({8.0f, 8.0f, 1.0f});

    Node* model = scene.CreateNode("Cubes");
    // One material for every cube; each cube's colour goes through its property block.
    const MaterialPtr material = Material::Create("Cube");
    for (const CubeSpec& spec : kCubes) {
        Node* cube = model->CreateChild("Cube");
        cube->SetLocalPosition(spec.position);
        cube->AddComponent<MeshFilter>(Mesh::Cube());
        auto* renderer = cube->AddComponent<MeshRenderer>(material);
        MaterialPropertyBlock block;
        block.SetColor(kColorProperty, spec.color);
        renderer->SetPropertyBlock(block);
    }
    return model->AddComponent<DemoSpin>();
}

Text* AddLabel(Node* parent, const std::string& name, const std::string& text, float size) {
    Node* node = parent->CreateChild(name);
    node->AddComponent<RectTransform>()->SetStretch();
    auto* label = node->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    // The label is stretched over its parent, so leaving it out of raycasts lets a press on the
    // caption reach the button beneath.
    label->raycastTarget = false;
    return label;
}

void AddInterface(Scene& scene, DemoSpin* spin) {
    Node* canvasNode = scene.CreateNode("Canvas");
    canvasNode->AddComponent<RectTransform>();
    canvasNode->AddComponent<Canvas>();

    Node* title = canvasNode->CreateChild("Title");
    title->AddComponent<RectTransform>()->SetFixed({0.5f, 1.0f}, {900.0f, 120.0f}, {0.0f, -120.0f});
    Text* titleText = AddLabel(title, "Label", "Cubepaint demo", 72.0f);
    titleText->color = Color{0.10f, 0.12f, 0.20f, 1.0f};

    Node* buttonNode = canvasNode->CreateChild("SpinButton");
    buttonNode->AddComponent<RectTransform>()->SetFixed({0.5f, 0.0f}, {420.0f, 140.0f}, {0.0f, 170.0f});
    auto* background = buttonNode->AddComponent<Image>();
    background->color = Color{0.16f, 0.38f, 0.80f, 1.0f};
    background->cornerRadius = 36.0f;
    auto* button = buttonNode->AddComponent<Button>();
    Text* caption = AddLabel(buttonNode, "Caption", "Spin", 56.0f);
    caption->color = Color::White();
    // The handler keeps plain pointers, so the spin component and the caption must live as long as
    // the button can be clicked. The caption names what the next click does: spinning starts false
    // under "Spin", and the first click sets it true and shows "Stop".
    button->onClick.Subscribe([spin, caption] {
        spin->spinning = !spin->spinning;
        caption->text = spin->spinning ? "Stop" : "Spin";
    });
}

}  // namespace

void BuildDemoScene(Scene& scene) {
    AddCamera(scene);
    DemoSpin* spin = AddModel(scene);
    AddInterface(scene, spin);
}

}  // namespace demo
