#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardHost.h"
#include "board/MyGameScene.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

// A screen that shows the board of any level file as the level starts (every bubble dressed
// and in place, hidden rows above the screen, the play area between the side shades), without
// a cannon or any play. For level designers and testers: `starpop --board FILE`.
//
// Like every screen it expects the loading screen's sheets and animations in the caches.
class BoardPreview : public engine::Layer, public BoardHost {
  public:
    // `levelFile` is found through the asset search paths, or used as it is when absolute. A
    // file that cannot be read as a level shows an empty board (and the reader's log line).
    static engine::RefPtr<engine::Scene> createScene(std::string_view levelFile);
    static engine::RefPtr<BoardPreview> create(std::string_view levelFile);

    // The name to read: as given when the assets or an absolute path have it, else the file of
    // that name in the working folder.
    static std::string resolveLevelFile(std::string_view levelFile);

    MyGameScene* getBoard() const { return board_.get(); }
    bool isLevelLoaded() const { return loaded_; }
    // Top-row cells of a clear-the-top level that start cleared.
    int getTargetCount() const { return targetCount_; }

    void addTargetCount(int count) override { targetCount_ += count; }
    std::vector<int> magazineImageIds() const override { return {}; }

  protected:
    BoardPreview() = default;
    ~BoardPreview() override;

  private:
    void build(std::string_view levelFile);
    void addScenery();

    std::unique_ptr<MyGameScene> board_;
    bool loaded_ = false;
    int targetCount_ = 0;
};
