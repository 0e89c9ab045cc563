// The text slides: intro, presentation, greetings and the bouncing "RULE!".
//
// Where text sits on a slide follows from where the show puts the sprite. At depth 10 the view
// between the meter's black bands spans y from -3.33 to 3.33, so an 8 x 8 slide centred at
// y = 2 loses its top third under the upper band: its text lives between 36 % and 70 % of the
// height. The lower slides (centre y = -1.5) show their upper 70 %, so their text sits high.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/art/contrast.h"
#include "tools/art/pictures.h"
#include "tools/art/text.h"

namespace {

const Colour kWhite = rgb(255, 255, 255);
const Colour kIce = rgb(120, 220, 255);
const Colour kGold = rgb(255, 214, 90);
const Colour kOrange = rgb(255, 120, 30);
const Colour kPink = rgb(255, 110, 200);
const Colour kLime = rgb(190, 255, 110);

const Colour kPlate = rgb(14, 12, 46);
const Colour kPlateRim = rgb(255, 196, 70);

// The title stays up through the star burst of the next slide, which flies out from the middle of
// the view and is densest there; so the title sits on a plate right under the upper band (35 % to
// 53 % of the slide), where the stars arrive late and thin. The group's plate takes the matching
// strip over the lower band.
void paintTitle(Canvas& canvas) {
    const float s = static_cast<float>(canvas.size);
    paintPlate(canvas, s * 0.5f, s * 0.438f, s * 0.475f, s * 0.088f, kPlate, kPlateRim);
    const std::string name = ".: Pelikanus (& Gwizdol) :.";
    const std::string title = "Rule Da Davirize!";
    const int nameSize = fittingSize(Face::serifBold, canvas.size * 28 / 512, name, s * 0.86f);
    const int titleSize = fittingSize(Face::serifBold, canvas.size * 56 / 512, title, s * 0.9f);
    paintTextLines(canvas,
                   {{name, Face::serifBold, nameSize, kGold, kOrange},
                    {title, Face::serifBold, titleSize, kWhite, kPink}},
                   0.402f, 1.12f, kPlate);
}

}  // namespace

Canvas paintIntroSlide(int size, int index) {
    Canvas canvas = makeCanvas(size);
    int big = size * 72 / 512;
    int small = size * 40 / 512;
    switch (index) {
        case 1:
            paintTextLines(canvas,
                           {{"PELIKANUS", Face::sansBold, big, kWhite, kIce},
                            {"proudly presents", Face::sansBold, small, kGold, kOrange}},
                           0.46f);
            break;
        case 2:
            paintTextLines(canvas,
                           {{"together with", Face::sansBold, small, kGold, kOrange},
                            {"GWIZDOL", Face::sansBold, big, kWhite, kPink}},
                           0.43f, 1.6f);
            break;
        case 3:
            paintTextLines(canvas,
                           {{"a small production", Face::sansBold, small, kWhite, kIce},
                            {"for a big screen", Face::sansBold, small, kWhite, kIce}},
                           0.45f, 1.4f);
            break;
        case 4:
            paintTextLines(canvas,
                           {{"26 seconds of", Face::sansBold, small, kGold, kOrange},
                            {"TUNNEL VISION", Face::sansBold, size * 50 / 512, kWhite, kLime}},
                           0.43f, 1.6f);
            break;
        default:
            paintTitle(canvas);
            break;
    }
    return canvas;
}

Canvas paintPresentationSlide(int size, int index) {
    static const char* const steps[4][2] = {
        {"1. build a tunnel", "2. fly through it"},
        {"3. add a star", "4. add 199 more"},
        {"5. shout greetings", "6. roll the credits"},
        {"7. ...", "8. RULE!"},
    };
    Canvas canvas = makeCanvas(size);
    int heading = size * 30 / 512;
    int item = size * 42 / 512;
    const char* const* lines = steps[(index - 1) & 3];
    paintTextLines(canvas,
                   {{"THE PLAN", Face::monoBold, heading, kLime, rgb(60, 200, 80)},
                    {lines[0], Face::sansBold, item, kWhite, kIce},
                    {lines[1], Face::sansBold, item, kWhite, kIce}},
                   0.40f, 1.45f);
    return canvas;
}

Canvas paintGreetingsSlide(int size, int index) {
    static const char* const names[4][3] = {
        {"GREETINGS TO", "Kwadrat Kru", "Pixelowe Bractwo"},
        {"Sinusoida Crew", "Bajtozaury", "Miedziana Banda"},
        {"Plazma Patrol", "Wektorowy Klub", "Grupa Rastrowa"},
        {"...and everyone", "at the party!", "Hi Mum!"},
    };
    Canvas canvas = makeCanvas(size);
    int item = size * 44 / 512;
    const char* const* lines = names[(index - 1) & 3];
    bool heading = index == 1;
    paintTextLines(canvas,
                   {{lines[0], heading ? Face::monoBold : Face::sansBold, item,
                     heading ? kLime : kWhite, heading ? rgb(60, 200, 80) : kGold},
                    {lines[1], Face::sansBold, item, kWhite, kGold},
                    {lines[2], Face::sansBold, item, kWhite, kGold}},
                   0.13f, 1.35f);
    return canvas;
}

// It bounces half a unit up from the middle of part two, under the group's plate: its capitals
// start at 55 % of the picture, so even at the top of the bounce they clear the plate's rim, and
// "da davirize" ends above the lower band.
Canvas paintRule(int size) {
    Canvas canvas = makeCanvas(size);
    const float s = static_cast<float>(size);
    const int big = size * 104 / 512;
    const float capTop = s * 0.55f;
    const float baseline = capTop + big * 0.73f;
    Mask mask = makeMask(size);
    setTextCentred(mask, Face::sansBold, big, s * 0.5f, baseline, "RULE!");
    // Chrome over the orange tunnel of part two: cyan sky, a white horizon, magenta ground.
    const Colour sky = rgb(110, 240, 255), ground = rgb(255, 70, 210);
    const Colour outline = rgb(20, 8, 50);
    Paint chrome = [=](float, float y) {
        float t = (y - capTop) / (baseline - capTop);
        return t < 0.5f ? mix(sky, kWhite, t * 2) : mix(ground, kPink, t * 2 - 1);
    };
    paintLettering(canvas, mask, {chrome, outline, 6, rgb(0, 0, 0), 8});
    noteText("RULE! (upper half)", sky, kWhite, outline);
    noteText("RULE! (lower half)", ground, kPink, outline);
    const int small = size * 36 / 512;
    paintTextLines(canvas, {{"da davirize", Face::serifBold, small, kGold, kOrange}},
                   (baseline + small * 1.25f) / s);
    return canvas;
}
