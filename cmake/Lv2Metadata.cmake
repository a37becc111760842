# Completes the metadata JUCE's LV2 helper writes into the bundle, after every link, so that
# hosts and lv2_validate can trust it:
# - a maintainer without a web site or e-mail gets no "foaf:homepage <>" / "foaf:mbox <>",
#   which would name the bundle's own folder; an e-mail address becomes a mailto: URI;
# - the plug-in is also a doap:Project, the class doap:maintainer and doap:release belong to;
# - the UI lists ui:noUserResize (a feature, and untrue: the window resizes) as extension data
#   and opts:interface (extension data, listed there too) as a feature: both entries go;
# - the one preset JUCE exports, the default program, gets a name, and the property its state
#   uses is described.
# Usage: cmake -DBUNDLE=path/Calvetra.lv2 -DURI=plugin-uri -DPRESET_NAME=Default -P Lv2Metadata.cmake

file (READ "${BUNDLE}/dsp.ttl" dsp)
string (REGEX REPLACE "\n[ \t]*foaf:(homepage|mbox) <> ;" "" dsp "${dsp}")
string (REGEX REPLACE "foaf:mbox <([^:>]+@[^>]+)>" "foaf:mbox <mailto:\\1>" dsp "${dsp}")
string (REPLACE "\ta lv2:Plugin ;\n\tdoap:name" "\ta lv2:Plugin , doap:Project ;\n\tdoap:name" dsp "${dsp}")
file (WRITE "${BUNDLE}/dsp.ttl" "${dsp}")

file (READ "${BUNDLE}/ui.ttl" ui)
string (REGEX REPLACE "\n[ \t]*ui:noUserResize ," "" ui "${ui}")
string (REGEX REPLACE "(lv2:optionalFeature[^;]*)\n[ \t]*opts:interface ," "\\1" ui "${ui}")
file (WRITE "${BUNDLE}/ui.ttl" "${ui}")

file (READ "${BUNDLE}/manifest.ttl" manifest)
string (REPLACE "\trdfs:label \"\" ;\n\tstate:state [ <${URI}:Program>"
                "\trdfs:label \"${PRESET_NAME}\" ;\n\tstate:state [ <${URI}:Program>" manifest "${manifest}")
string (FIND "${manifest}" "<${URI}:Program>\n" described)
if (described EQUAL -1)
    string (APPEND manifest
        "<${URI}:Program>\n"
        "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
        "\trdfs:label \"Program\" ;\n"
        "\trdfs:comment \"Index of the plug-in's built-in program a preset selects.\" .\n")
endif()
file (WRITE "${BUNDLE}/manifest.ttl" "${manifest}")
