/*
 * Binds four commands to the document, each with a callback that runs it and one that sets its
 * enabled state.
 */
#include "app/frame/library_picture_commands.h"

#include "app/exchange/library_commands.h"
#include "app/exchange/picture_commands.h"
#include "app/frame/command_table.h"
#include "app/model/draw_doc.h"
#include "platform/command_registry.h"

// The callbacks keep the bare doc pointer and dereference it when they run, so doc must outlive
// them.
void AddLibraryAndPictureCommands(platform::CommandMap& map, CDrawDoc* doc)
{
    using platform::CmdUI;
    map.On(cmd::kSaveToyLib, [doc] { OnAddToyToLib(*doc); },
        [doc](CmdUI& ui) { ui.Enable(doc->CanAddToyToLib()); });
    map.On(cmd::kOpenToyLib, [doc] { OnOpenToyLib(*doc); },
        [doc](CmdUI& ui) { ui.Enable(doc->CanOpenToyLib()); });
    map.On(cmd::kLoadPicture, [doc] { OnSetBGPicture(*doc); }, [](CmdUI& ui) { ui.Enable(); });
    map.On(cmd::kSaveSnapshot, [doc] { OnToySnapShotSave(*doc); }, [](CmdUI& ui) { ui.Enable(); });
}
