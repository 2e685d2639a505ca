#pragma once

#include "support/skin/EmbeddedEditorSkin.h"

#include <gtest/gtest.h>

/** The shipped editor skin, loaded once per test runner; a load error fails the first test that
    asks for it. */
inline SkinManager& shippedEditorSkin()
{
    static const std::unique_ptr<SkinManager> skin = []
    {
        auto s = std::make_unique<SkinManager>();
        const auto error = loadEmbeddedEditorSkin (*s);
        if (error.isNotEmpty())
            ADD_FAILURE() << "the shipped editor skin does not load: " << error;
        return s;
    }();
    return *skin;
}
