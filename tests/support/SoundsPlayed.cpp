#include "support/SoundsPlayed.h"

#include <algorithm>

#include "app/SoundManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioRequest.h"

void SoundsPlayed::startRecording() {
    engine::AudioEngine::getInstance()->setRecording(true);
}

void SoundsPlayed::clear() {
    engine::AudioEngine::getInstance()->clearRecordedRequests();
}

std::vector<std::string> SoundsPlayed::files() {
    std::vector<std::string> files;
    for (const engine::AudioRequest& r :
         engine::AudioEngine::getInstance()->getRecordedRequests()) {
        if (r.kind == engine::AudioRequest::Kind::PlayEffect)
            files.push_back(r.file);
    }
    return files;
}

std::vector<int> SoundsPlayed::ids() {
    std::vector<int> ids;
    for (const std::string& file : files()) {
        for (int id = SoundManager::kFirstSoundId; id <= SoundManager::kLastSoundId; ++id) {
            if (file == SoundManager::fileForSound(id))
                ids.push_back(id);
        }
    }
    return ids;
}

int SoundsPlayed::count(int id) {
    const std::vector<int> all = ids();
    return static_cast<int>(std::count(all.begin(), all.end(), id));
}
