#include "scroll/ScrollFixture.h"

#include "app/SoundManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/Label.h"
#include "support/BoardPicture.h"
#include "support/SoundsPlayed.h"

void ScrollFixture::SetUp() {
    engine::AudioEngine::getInstance()->setRecording(true);
}

void ScrollFixture::TearDown() {
    GameplayFixture::TearDown();
    engine::AudioEngine::getInstance()->setRecording(false);
}

void ScrollFixture::startBoard(const std::vector<std::string>& rows, int type, int moves,
                               int target) {
    startLevel(levelText(type, BoardPicture(rows).levelCells(), moves), type);
    if (target >= 0 && layer)
        level()->levelTarget = target;
    clearSounds();
}

std::vector<int> ScrollFixture::sounds() const {
    return SoundsPlayed::ids();
}

void ScrollFixture::clearSounds() {
    SoundsPlayed::clear();
}

int ScrollFixture::soundCount(int id) const {
    return SoundsPlayed::count(id);
}

int ScrollFixture::childrenNamed(const engine::Node* parent, const std::string& name) const {
    if (!parent)
        parent = layer;
    int n = 0;
    for (const auto& child : parent->getChildren())
        n += child->getName() == name ? 1 : 0;
    return n;
}

::testing::AssertionResult ScrollFixture::matrixAgrees() const {
    const auto& matrix = level()->bubbleMatrix;
    for (size_t r = 0; r < matrix.size(); ++r) {
        for (size_t c = 0; c < matrix[r].size(); ++c) {
            const Bubble* b = matrix[r][c];
            if (b && (b->row != static_cast<int>(r) || b->column != static_cast<int>(c)))
                return ::testing::AssertionFailure()
                       << "slot (" << c << ", " << r << ") holds a bubble that says (" << b->column
                       << ", " << b->row << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

std::string ScrollFixture::panelText(engine::Node* panel, const std::string& name) const {
    auto* label = panel ? panel->getChildByName<engine::Label>(name) : nullptr;
    return label ? label->getString() : std::string("<no label>");
}

void ScrollFixture::fireAt(engine::Vec2 layerPoint) {
    release(layer->convertToWorldSpace(layerPoint));
}
