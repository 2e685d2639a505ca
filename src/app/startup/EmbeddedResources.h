#pragma once

#include <cstddef>

/** The skin archives held in the program's read-only data. Each program that links the
    core supplies them (the editor embeds the real skin; the tests embed it too). */
namespace EmbeddedResources
{
struct Bytes
{
    const void* data = nullptr;
    std::size_t size = 0;
};

Bytes editorSkinArchive();
Bytes toolSkinArchive();
} // namespace EmbeddedResources
