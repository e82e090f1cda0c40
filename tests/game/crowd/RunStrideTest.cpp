// The run clips as the engine plays them: the planted foot moves back at the speed the run is
// drawn for, so runners' feet do not slide over the floor.
#include "support/GameTest.h"

#include "animation/Animator.h"
#include "game/CrowdLayers.h"
#include "game/HumanView.h"

#include <string>
#include <vector>

using namespace engine;

class RunStrideTest : public GameTest {};

namespace {

/// Mean backward speed (units per second, in the person's frame) of the left ankle over the
/// middle half of the left thigh's backward swing, where the foot is planted.
float PlantedFootSpeed(Animator& animator, float length) {
    Transform& root = animator.transform();
    Transform* thigh = root.Find("Hips/UpperLeg_L");
    Transform* foot = root.Find("Hips/UpperLeg_L/LowerLeg_L/Foot_L");
    const int samples = 240;
    const float dt = length / float(samples);
    std::vector<float> swing, ankle;
    for (int i = 0; i <= samples; ++i) {
        swing.push_back(root.InverseTransformDirection(thigh->rotation() * Vec3(0, -1, 0)).z);
        ankle.push_back(root.InverseTransformPoint(foot->position()).z);
        animator.Update(dt);
    }
    std::vector<int> back;
    for (int i = 0; i < samples; ++i)
        if (swing[size_t(i) + 1] < swing[size_t(i)]) back.push_back(i);
    size_t cut = back.size() / 4;
    float sum = 0.0f;
    int n = 0;
    for (size_t k = cut; k + cut < back.size(); ++k, ++n)
        sum += (ankle[size_t(back[k])] - ankle[size_t(back[k]) + 1]) / dt;
    return n ? sum / float(n) : 0.0f;
}

} // namespace

TEST_F(RunStrideTest, EveryRunMovesItsPlantedFootAtASpeedItIsDrawnFor) {
    struct Family {
        const char* base;
        int variants;
        float slowest, fastest;
    } families[] = {{"SlowRun", 3, 4, 4}, {"BackRun", 1, 4, 4}, {"Run", 6, 5, 7}, {"FastRun", 4, 8, 13}};
    SceneObject* person = Instantiate("People/Human");
    ASSERT_NE(person, nullptr);
    Animator* animator = person->GetComponent<Animator>();
    animator->SetApplyRootMotion(false);
    Step();
    for (const Family& f : families)
        for (int v = 1; v <= f.variants; ++v) {
            std::string name = f.base + std::to_string(v);
            SCOPED_TRACE(name);
            ASSERT_TRUE(animator->Play(name));
            animator->Update(0.0f);
            float length = animator->GetCurrentAnimatorStateInfo(0).length;
            float speed = PlantedFootSpeed(*animator, length);
            EXPECT_GE(speed, f.slowest * 0.9f);
            EXPECT_LE(speed, f.fastest * 1.1f);
        }
}
