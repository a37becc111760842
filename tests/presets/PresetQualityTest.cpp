#include "helpers/UniqueTempFolder.h"
#include "helpers/AudioHelpers.h"
#include "engine/PluginProcessor.h"
#include "engine/parameters/ParameterIDs.h"
#include "engine/state/SaturationQualityState.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

// The saturation quality belongs to the instance, not to the sound: a preset file never
// carries it and loading one never changes it.
TEST (PresetQuality, PresetFilesLeaveTheSaturationQualityOut)
{
    test::UniqueTempFolder scratch ("calvetra-preset-quality");

    Varnoktemp24AudioProcessor source;
    source.setSaturationQuality (SaturationQuality::eightTimes);
    test::setParameter (source, ParamID::satm, 7.0f);

    const auto file = scratch.get().getChildFile ("Eight.varnokST");
    ASSERT_TRUE (PresetStore::savePreset (source.apvts, file));
    EXPECT_FALSE (file.loadFileAsString().contains (SaturationQualityState::property));

    Varnoktemp24AudioProcessor target;
    target.setSaturationQuality (SaturationQuality::twice);
    target.loadPresetFile (file);

    EXPECT_FLOAT_EQ (test::parameterValue (target, ParamID::satm), 7.0f);
    EXPECT_EQ (target.getSaturationQuality(), SaturationQuality::twice);
    EXPECT_EQ (target.getLatencySamples(), saturationQualityLatency (SaturationQuality::twice));
}
