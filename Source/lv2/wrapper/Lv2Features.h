/*
 * Searches the null-terminated feature array a host passes by URI, and reads numeric options from
 * its options array. The option reader maps the key and each numeric atom type through the host's
 * map, then reads the first entry with that key as a 32- or 64-bit integer, float or double. It
 * converts the result to the caller's number type, and signals failure with false rather than an
 * exception.
 */
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstring>

/** Looking up what an LV2 host offers: every feature is optional unless the caller says so. */
namespace Lv2Features
{
    inline const void* find (const LV2_Feature* const* features, const char* uri)
    {
        /* A null array means nothing is offered. A listed feature with null data also gives null,
           which is why has() exists. */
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

    /** The option's value when it is stored as the given type. */
    template <typename Stored, typename Number>
    bool readOption (const LV2_Options_Option& option, LV2_URID type, Number& result)
    {
        /* Both the type and the byte size must match, so a Long stored in four bytes is refused. */
        if (option.type != type || option.size != sizeof (Stored))
            return false;

        Stored value;
        /* The bytes are copied rather than read through a cast pointer, so the stored value needs
           no particular alignment. */
        std::memcpy (&value, option.value, sizeof value);
        /* The conversion truncates where needed: a double 1.5 read into an int gives 1. */
        result = (Number) value;
        return true;
    }

    /** A whole-number or float option the host passed at instantiation, if any. */
    template <typename Number>
    bool findNumericOption (const LV2_Options_Option* options, const LV2_URID_Map* map, const char* keyUri, Number& result)
    {
        if (options == nullptr || map == nullptr)
            return false;

        /* The host's map is called on each lookup, including once per atom type tried. */
        const auto urid = [map] (const char* uri) { return map->map (map->handle, uri); };
        const auto key = urid (keyUri);

        /* The first entry whose key matches decides. If its type is none of the four, the result
           is false without any later entry being checked. */
        for (auto* o = options; o->key != 0 || o->value != nullptr; ++o)
            if (o->key == key && o->value != nullptr)
                return readOption<int32_t> (*o, urid (LV2_ATOM__Int), result)
                       || readOption<int64_t> (*o, urid (LV2_ATOM__Long), result)
                       || readOption<float> (*o, urid (LV2_ATOM__Float), result)
                       || readOption<double> (*o, urid (LV2_ATOM__Double), result);

        return false;
    }
}
