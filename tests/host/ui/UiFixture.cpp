/*
 * Formats recorded floats with %g, so 2.5 becomes "Value 2.5", and registers the recorder's
 * methods under the names bindings use.
 */
#include "UiFixture.h"

namespace gm::test {

void UiRecorder::value(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Value %g", static_cast<double>(v));
    calls.push_back(buffer);
}

GM_REGISTER(UiRecorder, "UiTest.Recorder", Component) {
    t.method<&UiRecorder::clicked>("Clicked");
    t.method<&UiRecorder::value>("Value");
    t.method<&UiRecorder::text>("Text");
    t.method<&UiRecorder::note>("Note");
}

}  // namespace gm::test
