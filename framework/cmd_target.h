// CCmdTarget: the root of everything that has a message map; finds and runs the handler of a
// command along the chain of maps.
#pragma once

#include "message_map.h"

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Runs the handler of the first entry for the command (id, notification code) in this
    // object's maps, most derived first; FALSE when none has one.
    virtual BOOL OnCmdMsg(UINT id, UINT code);

protected:
    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const;
};
