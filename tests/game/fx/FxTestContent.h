/*
 * Gives each test a content folder on disk and points the resource loader at it, so that a test
 * can describe an effect as JSON text and then load it by path. The constructor empties and
 * creates the folder, makes it the content root and writes the default burst, in that order.
 * Derived fixtures and tests add files afterwards, and must do so before they instantiate them.
 * The destructor deletes the folder with all that was written.
 */
#pragma once
// A private content folder with a small effect: an FxView root over two emitters (a burst
// that lives `lifetime` seconds, and one without a renderer), for the effect tests.
#include "support/GameTest.h"

#include <filesystem>
#include <fstream>

class FxTest : public GameTest {
protected:
    // The folder carries the running test's name, so tests of different names don't share files.
    // GoogleTest gives no current test outside a run, so the fixture can only be built inside one.
    FxTest() {
        root =
            std::filesystem::temp_directory_path() /
            ("rollpaint-fx-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Effects");
        engine::Resources::SetContentRoot(root);
        WriteEffect("Effects/Burst", 0.5f);
    }
    ~FxTest() override { std::filesystem::remove_all(root); }

    // An ofstream creates the file but no directories, so `file` has to lie in a folder that
    // exists, such as Effects. The temporary stream closes at the end of the statement, so the
    // text can be loaded right after the call.
    void Write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }
    // `lifetime` applies to the spark only and is spliced in as text, 0.5 as 0.500000. The smoke's
    // particles keep 0.2 s, so with the default the spark decides when the effect is over.
    void WriteEffect(const std::string& path, float lifetime) {
        std::string life = std::to_string(lifetime);
        Write(path + ".json", R"({
  "name": "Burst",
  "components": [{"type": "FxView", "_particles": [{"ref": "spark"}, {"ref": "smoke"}]}],
  "children": [
    {"name": "Spark", "components": [
      {"type": "ParticleSystem", "id": "spark", "duration": 0.1, "looping": false, "rateOverTime": 0,
       "startColor": {"color": [1, 1, 1, 0.5]}, "startLifetime": {"value": )" +
                                  life + R"(}, "bursts": [{"time": 0, "count": 6}]},
      {"type": "ParticleSystemRenderer", "material": "Effects/Spark"}]},
    {"name": "Smoke", "components": [
      {"type": "ParticleSystem", "id": "smoke", "duration": 0.1, "looping": false, "rateOverTime": 0,
       "startColor": {"mode": "RandomBetweenTwo", "color": [0.2, 0.2, 0.2, 0.8]},
       "startLifetime": {"value": 0.2}, "bursts": [{"time": 0, "count": 2}]}]}
  ]
})");
        Write("Effects/Spark.json",
              R"({"asset": "Material", "shader": "Particle", "colors": {"_Color": [1, 1, 1, 1]}})");
    }

    std::filesystem::path root;
};
