#include "engine/state/HostValueAnnouncer.h"

void announceParameterValuesToHost (juce::AudioProcessor& processor)
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2)
        return;

    // The wrapper's listener only records the index; it forges the current value when it runs.
    for (auto* parameter : processor.getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
