#pragma once
// The back key (Escape on a desktop, the back key on Android). One press does the first of:
//   1. a panel or popup is open: the one drawn on top of the others closes (the unlock or
//      delete popup, the settings, reward or share panel, the character screen, the colour
//      picker); nothing else happens
//   2. a model is open (playing or its rebuild on screen): the painting screen's back
//      button, which leaves the rebuild view or else saves and leaves for the catalogue
//   3. otherwise the game is to quit (the caller quits)
namespace Kelvane {

class BackKey {
public:
    enum class Outcome { ClosedPanel, LeftModel, Quit };

    static Outcome Press();
};

}  // namespace Kelvane
