#include "Animations.h"

#include "Context.h"
#include "PlistWriter.h"

namespace assetgen {

std::vector<std::string> frameSequence(const std::string& prefix, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) {
        out.push_back(prefix + std::to_string(i) + ".png");
    }
    return out;
}

const std::vector<AnimationDef>& animationDefs() {
    static const std::vector<AnimationDef> defs = [] {
        std::vector<AnimationDef> d;
        // Looping looks on board bubbles.
        d.push_back({"zombie", frameSequence("zombie", 1, 4), 0.16, 1, false});
        d.push_back({"bomb", frameSequence("bomb", 1, 4), 0.1, 1, false});
        d.push_back({"atomic", frameSequence("atomic", 0, 7), 0.08, 1, false});
        d.push_back({"electriccloth", frameSequence("elec", 0, 5), 0.06, 1, false});
        // One-shot effects.
        d.push_back({"bubbleburst", frameSequence("bubblenewbirst", 0, 6), 0.03, 1, false});
        d.push_back({"blastcircular", frameSequence("blastcircular", 0, 7), 0.05, 1, false});
        d.push_back({"BombExplosionAnimation", frameSequence("boom", 1, 5), 0.05, 1, false});
        d.push_back({"ww", frameSequence("ww", 1, 4), 0.05, 1, false});
        d.push_back({"BombExplosionAnimation1", frameSequence("boom", 6, 10), 0.06, 1, false});
        {
            // The bolt flickers: strikes, re-strikes twice, then fades (12 x 0.08 = 0.96 s).
            std::vector<std::string> f;
            for (int i : {0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7}) {
                f.push_back("newlightining" + std::to_string(i) + ".png");
            }
            d.push_back({"newLightining", f, 0.08, 1, false});
        }
        d.push_back({"hiddenExplode", frameSequence("glare", 0, 7), 0.04, 1, false});
        return d;
    }();
    return defs;
}

void generateAnimations(Context& ctx) {
    PlistWriter w;
    w.beginDict();
    w.key("animations");
    w.beginDict();
    for (const AnimationDef& a : animationDefs()) {
        w.key(a.name);
        w.beginDict();
        w.keyReal("delayPerUnit", a.delayPerUnit);
        w.key("frames");
        w.beginArray();
        for (const std::string& f : a.frames) {
            w.beginDict();
            w.keyReal("delayUnits", 1);
            w.keyString("spriteframe", f);
            w.endDict();
        }
        w.endArray();
        w.keyInteger("loops", a.loops);
        w.keyBool("restoreOriginalFrame", a.restoreOriginalFrame);
        w.endDict();
    }
    w.endDict();
    w.key("properties");
    w.beginDict();
    w.keyInteger("format", 2);
    w.endDict();
    w.endDict();
    ctx.text("animations/animations.plist", w.finish());
}

}  // namespace assetgen
