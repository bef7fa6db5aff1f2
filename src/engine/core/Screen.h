#pragma once
// The size of the surface the game draws on, in pixels. The window (or the headless
// surface) sets it; cameras and the interface read it every frame.
namespace engine {

class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    // Dots per inch of the display; 0 when unknown.
    static float Dpi() { return dpi_; }

    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    static void SetDpi(float dpi) { dpi_ = dpi; }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float dpi_ = 0.0f;
};

}  // namespace engine
