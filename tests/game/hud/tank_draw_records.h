// What a piece of drawing leaves on the recording device, so that a script's frame can be held
// against the GUI routines called alone with the expected texts, places, sizes and colours.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/batch.h"
#include "graphics/null/recording_device.h"

namespace hud_tank_test {

// The vertices of everything `draw` draws (positions, texture coordinates and colours).
inline std::vector<uint8_t> Drawn(const std::function<void()>& draw) {
    RecordingDevice* device = RecordingDevice_Get();
    EXPECT_NE(device, nullptr);
    if (!device) return {};
    GR_Batch_Flush();
    device->SetRecording(true);
    device->ClearRecords();
    draw();
    GR_Batch_Flush();
    std::vector<uint8_t> bytes = device->VertexBytes();
    device->SetRecording(false);
    return bytes;
}

}  // namespace hud_tank_test
