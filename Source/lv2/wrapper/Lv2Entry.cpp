// The two symbols an LV2 host looks up in the plug-in's library: the plug-in and its window.
#include "lv2/wrapper/Lv2Features.h"
#include "lv2/wrapper/Lv2Plugin.h"
#include "lv2/wrapper/Lv2Ui.h"

#include <lv2/atom/atom.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>

namespace
{
    // The handle is the pointer the instantiate lambda returned, so the cast recovers the same
    // object.
    Lv2Plugin& pluginOf (LV2_Handle handle) { return *static_cast<Lv2Plugin*> (handle); }
    Lv2Ui& uiOf (LV2UI_Handle handle) { return *static_cast<Lv2Ui*> (handle); }

    const void* pluginExtensionData (const char* uri)
    {
        // The host's flags and feature list are ignored; saving and restoring go straight to the
        // instance.
        static const LV2_State_Interface state {
            [] (LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle sh, uint32_t, const LV2_Feature* const*) { return pluginOf (h).store (store, sh); },
            [] (LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle sh, uint32_t, const LV2_Feature* const*) { return pluginOf (h).retrieve (retrieve, sh); }
        };

        // State is the only extension offered; any other URI gets a null pointer.
        return std::strcmp (uri, LV2_STATE__interface) == 0 ? &state : nullptr;
    }

    std::optional<float> scaleFactorFrom (const LV2_Feature* const* features)
    {
        const auto* map = static_cast<const LV2_URID_Map*> (Lv2Features::find (features, LV2_URID__map));
        const auto* options = static_cast<const LV2_Options_Option*> (Lv2Features::find (features, LV2_OPTIONS__options));
        float scale = 0.0f;

        // A scale of zero or below counts as no scale at all.
        if (Lv2Features::findNumericOption (options, map, LV2_UI__scaleFactor, scale) && scale > 0.0f)
            return scale;

        return std::nullopt;
    }

    // The host's later word on the scale, through the options interface.
    struct UiOptions
    {
        // Reading is answered with success but nothing is written.
        static uint32_t get (LV2_Handle, LV2_Options_Option*) { return LV2_OPTIONS_SUCCESS; }

        static uint32_t set (LV2_Handle handle, const LV2_Options_Option* options)
        {
            auto& ui = *static_cast<Lv2Ui*> (handle);

            // The loop stops at the entry with a zero key and a null value that ends the options
            // array. A null array is skipped altogether.
            for (auto* o = options; o != nullptr && (o->key != 0 || o->value != nullptr); ++o)
                if (o->size == sizeof (float) && o->value != nullptr && o->context == LV2_OPTIONS_INSTANCE
                    && isScaleFactor (o->key))
                    ui.setScaleFactor (*static_cast<const float*> (o->value));

            return LV2_OPTIONS_SUCCESS;
        }

        // Before any window has mapped the key, scaleFactorUrid is 0, and the zero check keeps
        // keys from matching it.
        static bool isScaleFactor (LV2_URID key) { return key != 0 && key == scaleFactorUrid; }

        // This value is shared by every window in the process and refreshed on each instantiation
        // that offers a map.
        static inline LV2_URID scaleFactorUrid = 0;
    };

    const void* uiExtensionData (const char* uri)
    {
        static const LV2UI_Idle_Interface idle { [] (LV2UI_Handle h) { return uiOf (h).idle(); } };
        // No handle is stored, because the callback receives the window's own handle and forwards
        // the host's new size to it.
        static const LV2UI_Resize resize { nullptr, [] (LV2UI_Feature_Handle h, int width, int height) { return uiOf (h).hostResized (width, height); } };
        static const LV2_Options_Interface options { UiOptions::get, UiOptions::set };

        if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
            return &idle;

        if (std::strcmp (uri, LV2_UI__resize) == 0)
            return &resize;

        if (std::strcmp (uri, LV2_OPTIONS__interface) == 0)
            return &options;

        return nullptr;
    }

    // Static, so the UTF-8 pointer the descriptor keeps stays valid for as long as the library is
    // loaded.
    const juce::String& uiUri()
    {
        static const juce::String uri = juce::String (CALVETRA_LV2_URI) + ":UI";
        return uri;
    }
}

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    // The fields, in order, are the URI, instantiate, port connection, activate, run, deactivate,
    // cleanup and extension data. Deactivate does nothing, because activate prepares the processor
    // again when it follows an earlier activation.
    static const LV2_Descriptor descriptor {
        CALVETRA_LV2_URI,
        [] (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features) -> LV2_Handle { return new Lv2Plugin (sampleRate, features); },
        [] (LV2_Handle h, uint32_t port, void* data) { pluginOf (h).connectPort (port, data); },
        [] (LV2_Handle h) { pluginOf (h).activate(); },
        [] (LV2_Handle h, uint32_t numSamples) { pluginOf (h).run (numSamples); },
        [] (LV2_Handle) {},
        [] (LV2_Handle h) { delete &pluginOf (h); },
        pluginExtensionData
    };

    // Hosts ask for index 0, 1 and so on until they get a null pointer, so this library offers one
    // plug-in.
    return index == 0 ? &descriptor : nullptr;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    static const LV2UI_Descriptor descriptor {
        uiUri().toRawUTF8(),
        [] (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write, LV2UI_Controller controller,
            LV2UI_Widget* widget, const LV2_Feature* const* features) -> LV2UI_Handle {
            // Held across the construction, so this thread is the message thread throughout.
            juce::SharedResourcePointer<HostDrivenMessageLoop> messageLoop;
            // Instance access gives the running Lv2Plugin itself, which only works when the window
            // runs in the same process as the plug-in.
            auto* plugin = static_cast<Lv2Plugin*> (const_cast<void*> (Lv2Features::find (features, LV2_INSTANCE_ACCESS_URI)));
            auto* parent = const_cast<void*> (Lv2Features::find (features, LV2_UI__parent));

            // The window draws what the running instance measures, inside the host's window; an
            // instance has one window at a time.
            if (plugin == nullptr || parent == nullptr || widget == nullptr
                || plugin->getProcessor().getActiveEditor() != nullptr)
                return nullptr;

            // The key is mapped here so that later option updates can be recognised in
            // UiOptions::set.
            if (const auto* map = static_cast<const LV2_URID_Map*> (Lv2Features::find (features, LV2_URID__map)))
                UiOptions::scaleFactorUrid = map->map (map->handle, LV2_UI__scaleFactor);

            // The resize and touch links may be null when the host does not offer them.
            // scaleFactor stays empty unless a positive value was passed.
            Lv2Ui::HostLinks links;
            links.write = write;
            links.controller = controller;
            links.parentWindow = parent;
            links.resize = static_cast<const LV2UI_Resize*> (Lv2Features::find (features, LV2_UI__resize));
            links.touch = static_cast<const LV2UI_Touch*> (Lv2Features::find (features, LV2_UI__touch));
            links.scaleFactor = scaleFactorFrom (features);

            // The host embeds the returned widget inside its parent window.
            auto* ui = new Lv2Ui (*plugin, links);
            *widget = ui->getWidget();
            return ui;
        },
        [] (LV2UI_Handle h) {
            // Holding the loop while deleting makes this thread the message thread for the
            // window's teardown. When the last holder is released, the plug-in's own message
            // thread starts again.
            juce::SharedResourcePointer<HostDrivenMessageLoop> messageLoop;
            delete &uiOf (h);
        },
        [] (LV2UI_Handle h, uint32_t port, uint32_t size, uint32_t format, const void* buffer) { uiOf (h).portEvent (port, size, format, buffer); },
        uiExtensionData
    };

    // This library offers one window.
    return index == 0 ? &descriptor : nullptr;
}
