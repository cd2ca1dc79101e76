// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CSaneLibrary.h"

#include <sane/sane.h>

#include "base/CLazyLibrary.h"

// Built on the first call and kept for the process, so Load and every forwarder share one library
// object. The list names the shared object to open, and the text is the reason reported when it
// cannot be loaded.
static CLazyLibrary& Sane()
{
    static CLazyLibrary library({"libsane.so.1"}, "scanning needs SANE (libsane1) installed");
    return library;
}

bool CSaneLibrary::Load(std::string* why)
{
    return Sane().Load(why);
}

// One forwarder per SANE function the tree calls.
#define VT_SANE_FORWARD(ret, name, params, args) VT_LAZY_FORWARD(Sane, ret, name, params, args)

// Each line defines the named SANE function with its signature from sane.h and passes the call on
// to the library held by Sane(), so callers use these definitions instead of a linked libsane.
VT_SANE_FORWARD(void, sane_cancel, (SANE_Handle handle), (handle))
VT_SANE_FORWARD(void, sane_close, (SANE_Handle handle), (handle))
VT_SANE_FORWARD(SANE_Status, sane_control_option, (SANE_Handle handle, SANE_Int option, SANE_Action action, void *value, SANE_Int * info), (handle, option, action, value, info))
VT_SANE_FORWARD(void, sane_exit, (void), ())
VT_SANE_FORWARD(SANE_Status, sane_get_devices, (const SANE_Device *** device_list, SANE_Bool local_only), (device_list, local_only))
VT_SANE_FORWARD(const SANE_Option_Descriptor *, sane_get_option_descriptor, (SANE_Handle handle, SANE_Int option), (handle, option))
VT_SANE_FORWARD(SANE_Status, sane_get_parameters, (SANE_Handle handle, SANE_Parameters * params), (handle, params))
VT_SANE_FORWARD(SANE_Status, sane_init, (SANE_Int * version_code, SANE_Auth_Callback authorize), (version_code, authorize))
VT_SANE_FORWARD(SANE_Status, sane_open, (SANE_String_Const devicename, SANE_Handle * handle), (devicename, handle))
VT_SANE_FORWARD(SANE_Status, sane_read, (SANE_Handle handle, SANE_Byte * data, SANE_Int max_length, SANE_Int * length), (handle, data, max_length, length))
VT_SANE_FORWARD(SANE_Status, sane_start, (SANE_Handle handle), (handle))
VT_SANE_FORWARD(SANE_String_Const, sane_strstatus, (SANE_Status status), (status))
