#pragma once

class PickerWindow;

/** Anything that opens lists in the main screen's shared picker (a drop-down, a block's
    cabinet list, the batch setter): the screen lends it the picker, null without one. */
class PickerUser
{
public:
    virtual ~PickerUser() = default;
    virtual void setPicker (PickerWindow* picker) = 0;
};
