#pragma once

#include "engine/parameters/ParameterIDs.h"

#include <vector>

// The parameter settings the benchmarks time, in each parameter's own units. Shared by the
// in-process benchmark and the hosted comparison so both always time the same cases.
namespace BenchSettings
{
    struct Setting
    {
        const char* id;
        float value;
    };

    // Low-pass filter, both delays with feedback and mix, mid/side routing, two different
    // saturation curves, and width, gains and pan away from their neutral values.
    inline const std::vector<Setting> everyStage {
        { ParamID::filtersel, 1.0f },   { ParamID::leftphaselp, 5000.0f }, { ParamID::rightphaselp, 3000.0f },
        { ParamID::lfq, 0.707f },       { ParamID::rfq, 2.0f },
        { ParamID::delaysam, 12.5f },   { ParamID::delaysamr, 20.0f },
        { ParamID::feedback, 0.5f },    { ParamID::delaymix, 0.5f },
        { ParamID::midside, 1.0f },
        { ParamID::midsel, 0.0f },      { ParamID::satm, 5.0f },
        { ParamID::sidsel, 4.0f },      { ParamID::sat, 5.0f },
        { ParamID::width, 1.5f },       { ParamID::midvol, 0.9f }, { ParamID::sidevol, 1.2f },
        { ParamID::pan, 0.25f },        { ParamID::input, 0.8f },  { ParamID::output, 1.1f },
    };

    inline const std::vector<Setting> processingOff { { ParamID::dspbutton, 1.0f } };

    // Width by frequency, all else at the defaults: mono bass and a wider top, four bands working.
    inline const std::vector<Setting> bandsZeroLatency {
        { ParamID::bandmode, 1.0f },
        { ParamID::bandw1, 0.0f },
        { ParamID::bandw3, 1.2f },
        { ParamID::bandw4, 1.4f },
    };

    inline const std::vector<Setting> bandsLinearPhase {
        { ParamID::bandmode, 2.0f },
        { ParamID::bandw1, 0.0f },
        { ParamID::bandw3, 1.2f },
        { ParamID::bandw4, 1.4f },
    };
}
