#pragma once

#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "helpers/UniqueTempFolder.h"
#include "engine/parameters/ParameterIDs.h"

#include <memory>
#include <string>

#include <stdlib.h>

/** A real processor whose settings file lives in a fresh temporary folder, so no test reads
    or writes a user's settings, plus helpers to open the real editor on it. */
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<Varnoktemp24AudioProcessor>();
        useSettingsFolder (*processor, settingsFolder);
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    /** Same options as the processor's own, but an absolute folder: getChildFile keeps it. */
    static void useSettingsFolder (Varnoktemp24AudioProcessor& p, const juce::File& folder)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Calvetra";
        options.filenameSuffix = ".settings";
        options.folderName = folder.getFullPathName();
        options.millisecondsBeforeSaving = 20;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        p.properties.setStorageParameters (options);
    }

    juce::PropertiesFile& settings() { return *processor->properties.getUserSettings(); }

    void setParameter (const char* id, float plainValue)
    {
        auto* parameter = processor->apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float parameterValue (const char* id)
    {
        auto* parameter = processor->apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    Varnoktemp24AudioProcessorEditor& openEditor()
    {
        editor.reset();
        editor = std::make_unique<Varnoktemp24AudioProcessorEditor> (*processor);
        return *editor;
    }

    /** Lets posted clicks and asynchronous slider notifications arrive. */
    static void runMessageLoop (int milliseconds = 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    test::UniqueTempFolder settingsScratch { "calvetra-editor-test" };
    const juce::File& settingsFolder = settingsScratch.get();
    std::unique_ptr<Varnoktemp24AudioProcessor> processor;
    std::unique_ptr<Varnoktemp24AudioProcessorEditor> editor;
};
