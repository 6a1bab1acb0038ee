#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Sprite.h"

class HelloWorld;

// The aim ray: the dotted guide from the cannon along the aim, mirrored once at the side walls
// and cut off where a shot would meet the board. A plain value member of the gameplay layer,
// built once in its set-up; the dots are children of that layer. Main thread only.
class MyRay {
  public:
    // Number of dots; dot i lies 50 * i units from the origin along the aim.
    static int totalcirclePoints;
    static constexpr float kDotSpacing = 50.f;
    // A dot this close to a neighbouring bubble's centre ends the path.
    static constexpr float kBlockDistance = 55.f;

    // Builds the dots straight up from the cannon with their pulse. Needs the layer's cannon.
    void add_AimHelper(HelloWorld* layer);
    // Shows the ray and lays it out for `angle` degrees (counter-clockwise from +x, 90 = up).
    // Reads the layer's board; call only after add_AimHelper.
    void update(HelloWorld* layer, float angle);
    void hideRay();
    void unhideRay();

    // Where dot `index` goes for `angle`, after the single wall mirroring. `minX` and `maxX` are
    // the play area's side walls.
    static engine::Vec2 dotPosition(engine::Vec2 origin, float angle, int index, float minX,
                                    float maxX);

    engine::Vec2 origin;
    std::vector<engine::RefPtr<engine::Sprite>> dots;
};
