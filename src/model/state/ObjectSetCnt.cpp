/*
 * Decides whether a panel's controls need a refresh by comparing each block's latest counter with
 * the one last committed. Ids are registered through addId or addWidget, setCounter stores the
 * answers, and the canUpdate methods are asked per control. commitAll ends the round and must
 * follow those questions, since controls of one block share a record and would otherwise see no
 * change.
 */
#include "ObjectSetCnt.h"

#include "model/definitions/ORBEffectParam.h"

ObjectSetCnt::Record* ObjectSetCnt::find (juce::int16 id) const noexcept
{
    for (const auto& r : records)
        if (r->id == id)
            return r.get();

    return nullptr;
}

ObjectSetCnt::Record* ObjectSetCnt::getRecord (int index) noexcept
{
    return juce::isPositiveAndBelow (index, getNumRecords()) ? records[static_cast<size_t> (index)].get() : nullptr;
}

void ObjectSetCnt::addId (juce::int16 id)
{
    // A repeated id keeps its existing record, counters and hold.
    if (find (id) != nullptr)
        return;

    auto record = std::make_unique<Record>();
    record->id = id;
    records.push_back (std::move (record));
}

void ObjectSetCnt::addWidget (const ORBEffectParam* binding)
{
    if (binding != nullptr)
        addId (static_cast<juce::int16> (binding->getBlockId()));
}

bool ObjectSetCnt::hasChanged (juce::int16 id) const
{
    if (auto* r = find (id))
        return r->value != r->last;

    return false;
}

void ObjectSetCnt::setCounter (juce::int16 id, juce::int32 counter)
{
    // An answer for an id that was never added is dropped.
    if (auto* r = find (id))
    {
        r->value = counter;

        // Since -1 differs from 0, hasChanged stays true until the next commit, even if 0 was
        // committed before.
        if (counter == 0)
            r->last = -1;

        r->hold.clear();
    }
}

void ObjectSetCnt::commitAll()
{
    for (auto& r : records)
        r->last = r->value;
}

void ObjectSetCnt::resetAll()
{
    for (auto& r : records)
    {
        r->value = 0;
        r->last = -1;
        r->hold.clear();
    }
}

bool ObjectSetCnt::canUpdateWidget (ORBEffectParam* binding) const
{
    if (binding == nullptr)
        return false;

    // A value driven by an active modifier moves without the counter telling us.
    if (binding->isModifierEnabled())
        return true;

    if (tracksValues())
    {
        const bool changed = hasChanged (static_cast<juce::int16> (binding->getBlockId()));

        // A counted change overrides a running edit hold, so the control refreshes at once.
        if (changed)
            binding->editHold.clear();

        return changed;
    }

    return !binding->editHold.isSet();
}

bool ObjectSetCnt::canUpdateId (juce::int16 id, TimedFlag* hold) const
{
    if (hold == nullptr)
        return false;

    if (tracksValues())
    {
        const bool changed = hasChanged (id);

        if (changed)
            hold->clear();

        return changed;
    }

    // Without counters the hold alone decides; isSet drops it once its duration has passed.
    return !hold->isSet();
}
