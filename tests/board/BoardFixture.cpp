#include "board/BoardFixture.h"

#include "engine/physics/PhysicsWorld.h"
#include "support/GameSheets.h"

void BoardFixture::loadGameCaches() {
    GameSheets::load();
}

void BoardFixture::SetUp() {
    harness = std::make_unique<GameHarness>();
    loadGameCaches();
    LevelReadFromJson::clear();
    Bubble::resetStaticElements();
    scene = engine::Scene::createWithPhysics();
    scene->getPhysicsWorld()->setGravity({0, -700});
    host = HostLayer::create();
    scene->addChild(host);
    harness->runScene(scene);
}

void BoardFixture::TearDown() {
    board.reset();
    host = nullptr;
    scene = nullptr;
    harness.reset();
    LevelReadFromJson::clear();
    Bubble::resetStaticElements();
}

std::string BoardFixture::levelText(int type, const std::vector<int>& cells, int moves) {
    std::string a = "[";
    for (size_t i = 0; i < cells.size(); ++i)
        a += (i ? "," : "") + std::to_string(cells[i]);
    a += "]";
    return "{\"leveltype\": " + std::to_string(type) +
           ", \"target\": 1, \"move\": " + std::to_string(moves) + ", \"a\": " + a + "}";
}

namespace {
void buildLoadedLevel(engine::Node* parent, std::unique_ptr<MyGameScene>& board) {
    const int type = LevelReadFromJson::levelType;
    Bubble::resetStaticElements();
    board = MyGameScene::buildBoard(parent, 1, type);
}
}  // namespace

void BoardFixture::buildBoard(int type, const std::vector<int>& cells) {
    ASSERT_TRUE(LevelReadFromJson::readFromText(levelText(type, cells), "test level"));
    buildLoadedLevel(host, board);
    harness->step(1);
}

void BoardFixture::buildBoardFromFile(const std::string& path) {
    ASSERT_TRUE(LevelReadFromJson::read_Json(path));
    buildLoadedLevel(host, board);
    harness->step(1);
}
