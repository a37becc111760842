#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstring>

/** Looking up what an LV2 host offers: every feature is optional unless the caller says so. */
namespace Lv2Features
{
    inline const void* find (const LV2_Feature* const* features, const char* uri)
    {
        if (features != nullptr)
            for (auto* const* f = features; *f != nullptr; ++f)
                if (std::strcmp ((*f)->URI, uri) == 0)
                    return (*f)->data;

        return nullptr;
    }

    inline bool has (const LV2_Feature* const* features, const char* uri)
    {
        if (features != nullptr)
            for (auto* const* f = features; *f != nullptr; ++f)
                if (std::strcmp ((*f)->URI, uri) == 0)
                    return true;

        return false;
    }

    /** A whole-number or float option the host passed at instantiation, if any. */
    template <typename Number>
    bool findNumericOption (const LV2_Options_Option* options, const LV2_URID_Map* map, const char* keyUri, Number& result)
    {
        if (options == nullptr || map == nullptr)
            return false;

        const auto key = map->map (map->handle, keyUri);
        const auto intType = map->map (map->handle, "http://lv2plug.in/ns/ext/atom#Int");
        const auto longType = map->map (map->handle, "http://lv2plug.in/ns/ext/atom#Long");
        const auto floatType = map->map (map->handle, "http://lv2plug.in/ns/ext/atom#Float");
        const auto doubleType = map->map (map->handle, "http://lv2plug.in/ns/ext/atom#Double");

        for (auto* o = options; o->key != 0 || o->value != nullptr; ++o)
        {
            if (o->key != key || o->value == nullptr)
                continue;

            if (o->type == intType && o->size == sizeof (int32_t))
            {
                int32_t v;
                std::memcpy (&v, o->value, sizeof v);
                result = (Number) v;
                return true;
            }
            if (o->type == longType && o->size == sizeof (int64_t))
            {
                int64_t v;
                std::memcpy (&v, o->value, sizeof v);
                result = (Number) v;
                return true;
            }
            if (o->type == floatType && o->size == sizeof (float))
            {
                float v;
                std::memcpy (&v, o->value, sizeof v);
                result = (Number) v;
                return true;
            }
            if (o->type == doubleType && o->size == sizeof (double))
            {
                double v;
                std::memcpy (&v, o->value, sizeof v);
                result = (Number) v;
                return true;
            }
        }

        return false;
    }
}
