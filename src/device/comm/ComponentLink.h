#pragma once

#include "model/definitions/EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

#include <vector>

class SysExTransaction;

/** What a panel needs of the device link: queue a request, and ask the link to cancel
    requests it has not started. The link borrows a posted request until it clears the
    request's queued flag. */
class ComponentLink
{
public:
    virtual ~ComponentLink() = default;

    /** False (nothing queued) for null. */
    virtual bool postTransaction (SysExTransaction* transaction) = 0;

    /** Cancels every listed request except the one being served. */
    virtual void cancelTransactions (const std::vector<SysExTransaction*>& transactions) = 0;

    /** How many requests wait in the link's queue; panels stop polling when it is long. */
    virtual int getNumWaitingRequests() const { return 0; }
};

/** Where the current channel of a placed block comes from. */
class BlockChannelSource
{
public:
    virtual ~BlockChannelSource() = default;
    virtual int getBlockChannel (juce::int16 blockId) const = 0;
};

/** The application's objects a panel's request mix-in talks to; any of them may be missing.
    All of them outlive every panel. */
struct ComponentCommServices
{
    ComponentLink* link = nullptr;
    EffectManager* effectManager = nullptr;
    ZQ3GlobalConfiguration* configuration = nullptr;
    BlockChannelSource* channels = nullptr;
};
