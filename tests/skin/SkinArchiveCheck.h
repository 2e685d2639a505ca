#pragma once

// The checks of the skin archives the program is built with share this: the editor's archive
// and its component tree, opened afresh for each check.

#include "BuiltSkinArchive.h"

#include <gtest/gtest.h>

#include <memory>

class SkinArchiveCheck : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE (root, nullptr); }

    BuiltSkinArchive archive{EmbeddedResources::editorSkinArchive()};
    const std::unique_ptr<juce::XmlElement> root = archive.tree();
};
