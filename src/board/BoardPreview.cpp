#include "board/BoardPreview.h"

#include <filesystem>
#include <system_error>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/ScreenBackground.h"
#include "board/Bubble.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"

namespace {
constexpr std::string_view kEmptyLevel = R"({"leveltype": 1, "target": 0, "move": 1, "a": []})";
}  // namespace

engine::RefPtr<engine::Scene> BoardPreview::createScene(std::string_view levelFile) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(create(levelFile));
    return scene;
}

engine::RefPtr<BoardPreview> BoardPreview::create(std::string_view levelFile) {
    engine::RefPtr<BoardPreview> preview(new BoardPreview());
    preview->build(levelFile);
    return preview;
}

BoardPreview::~BoardPreview() = default;

// A name typed on the command line may be relative to the working folder rather than to the
// assets.
std::string BoardPreview::resolveLevelFile(std::string_view levelFile) {
    std::string name(levelFile);
    if (name.empty() || engine::FileUtils::isAbsolutePath(name) ||
        engine::FileUtils::getInstance()->isFileExist(name))
        return name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec))
        return std::filesystem::absolute(name, ec).string();
    return name;
}

void BoardPreview::build(std::string_view levelFile) {
    Bubble::resetStaticElements();
    loaded_ = LevelReadFromJson::read_Json(resolveLevelFile(levelFile));
    if (!loaded_) {
        // Whatever level was read before is not this file: show nothing rather than that.
        LevelReadFromJson::readFromText(kEmptyLevel, "empty board");
    }
    const int type = LevelReadFromJson::levelType;

    board_ = MyGameScene::buildBoard(this, 0, type);
    // The kitty the rotating board holds, as the level shows it.
    if (type == Level::ROTATING)
        board_->addAnchorCharacter(this, "GogoChar");
    // A scroll level starts slid up so that its lowest rows are in view.
    if (type != Level::ROTATING)
        board_->boardLayer->setPositionY(Bubble::kRowPitch * static_cast<float>(Bubble::rowOffset));
    addScenery();
    ENGINE_LOGI("board preview of \"%.*s\": type %d, %d rows, %d hidden above the screen",
                static_cast<int>(levelFile.size()), levelFile.data(), type,
                LevelReadFromJson::total_row, Bubble::rowOffset);
}

void BoardPreview::addScenery() {
    const AppVisibleGameFrame& frame = g_visibleframeRect;
    if (engine::RefPtr<ScreenBackground> background = ScreenBackground::create(image::Background1))
        addChild(background, -5000);
    if (!frame.hasDesignRect())
        return;
    // The shades outside the side walls, as the gameplay layer draws them.
    const engine::Rect walls = frame.getDesignRect();
    for (const bool left : {true, false}) {
        engine::RefPtr<engine::Sprite> shade = engine::Sprite::create(image::Rect);
        if (!shade)
            break;
        const float w = shade->getContentSize().width;
        shade->setPosition(left ? walls.getMinX() - w : walls.getMaxX() + w, walls.getMidY());
        shade->setScale(2);
        shade->setFlippedX(left);
        shade->setOpacity(80);
        addChild(shade);
    }
    if (LevelReadFromJson::levelType != Level::ROTATING) {
        if (engine::RefPtr<engine::Sprite> vine = engine::Sprite::create(image::Vine)) {
            vine->setPosition(frame.center.x, frame.top.y - Bubble::kVineBelowTop);
            addChild(vine);
        }
    }
}
