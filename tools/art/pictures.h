// The painters of the 35 images. Each paints upright (top row first) on a canvas of the given
// size; transparent canvas pixels become the key colour of keyed images.
#pragma once

#include "tools/art/canvas.h"

// Surfaces: tunnel walls that tile seamlessly, sphere maps, part three's background.
Canvas paintTunnelPanels(int size);
Canvas paintTunnelScales(int size);
Canvas paintGoldMap(int size);    // sphere map of the emblem
Canvas paintSilverMap(int size);  // sphere map of the star rings
// The grey of part three's background where the credits card lies on it: the card's margin.
const Colour kNightSky = {16 / 255.0f, 16 / 255.0f, 16 / 255.0f, 1.0f};
Canvas paintBackground(int size);

// Sprites: pictures without much text.
Canvas paintStar(int size);
Canvas paintGroupLogo(int size);
Canvas paintCentreEmblem(int size);
Canvas paintMeterFace(int size);
Canvas paintDancer(int size, bool armsUp);
Canvas paintSpeaker(int size, bool loud);
Canvas paintCane(int size, bool mirrored);
Canvas paintGlint(int size);

// Slides: text. index counts from 1 within each set.
Canvas paintIntroSlide(int size, int index);         // five slides before the title
Canvas paintPresentationSlide(int size, int index);  // four
Canvas paintGreetingsSlide(int size, int index);     // four
Canvas paintCreditsCard(int size, int index);        // five
Canvas paintRule(int size);
