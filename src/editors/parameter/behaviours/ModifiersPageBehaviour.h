#pragma once

#include "BlockBehaviour.h"

/** The Control block's Modifiers page: a click on a modifier's line opens the modifier
    dialog on the parameter it drives. */
class ModifiersPageBehaviour : public BlockBehaviour
{
public:
    explicit ModifiersPageBehaviour (ParameterEditor& owner);

    bool takePageFocus (ORBEffectParam& control) override;
};
