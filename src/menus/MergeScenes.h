#pragma once
// Adds the scene at build index 1 to the current one, in the background, once before its first frame.
// When that scene is the one this object belongs to, each copy would add the next without end: it
// refuses with an error line instead.

#include "host/core/Register.h"

class MergeScenes : public gm::Component {
    GM_COMPONENT(MergeScenes)
public:
    static constexpr int kMergedBuildIndex = 1;

protected:
    void onStart() override;
};
