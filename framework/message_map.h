// Message maps: a static table per class of the commands it handles, chained to the table of
// its base class, and the macros that declare and fill one.
#pragma once

#include <windows.h>

// The macros give a class a static table of entries and a link to its base class's table. The
// virtual GetMessageMap yields the table of the object's own class, and from there baseMap leads
// from class to class up to a null at the root.
class CCmdTarget;

using MessageHandler = void (CCmdTarget::*)();

struct MessageMapEntry {
    // BN_CLICKED is itself 0, so only this field, not code, can mark the end.
    UINT message; // WM_COMMAND; 0 ends the table
    UINT code;    // notification code
    UINT firstId;
    UINT lastId;
    MessageHandler handler;
};

struct MessageMap {
    const MessageMap* (*baseMap)(); // null at the root
    const MessageMapEntry* entries;
};

// Leaves the class in protected access, so members declared after it need their own access
// specifier.
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const MessageMap* GetThisMessageMap();                                                  \
    const MessageMap* GetMessageMap() const override;

// Leaves the function and its array open; only entries may follow until END_MESSAGE_MAP closes
// both.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const MessageMap* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const MessageMap* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const MessageMapEntry entries[] = {

// The cast lets handlers of different classes share one table type; the pointer may only be called
// on an object that really is a ThisClass. One button fills both ends of the id range.
#define ON_BN_CLICKED(id, memberFn)                                                                \
    {WM_COMMAND, BN_CLICKED, (id), (id), static_cast<MessageHandler>(&ThisClass::memberFn)},

// Stores the base's function, not its result, so the base table is fetched only when baseMap is
// called.
#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr }                                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};                     \
    return &map;                                                                                   \
    }
