/*
 * Hands out the linked-in zip arrays as pointer and size without copying them, so callers must not
 * free the data.
 */
#include "EmbeddedResources.h"

#include "ZQ3SkinData.h"

namespace EmbeddedResources
{
Bytes editorSkinArchive()
{
    return {ZQ3SkinData::resources_zip, static_cast<std::size_t> (ZQ3SkinData::resources_zipSize)};
}

Bytes toolSkinArchive()
{
    return {ZQ3SkinData::tool_resources_zip, static_cast<std::size_t> (ZQ3SkinData::tool_resources_zipSize)};
}
} // namespace EmbeddedResources
