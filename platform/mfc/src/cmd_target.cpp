/*
 * Finds handlers in chained message maps. GetMessageMap gives a class's map, and each map's
 * pfnGetBaseMap leads to its base class's map, so searches go from the derived class to the base.
 * Every entry list ends at AfxSig_end. FindMessageEntry serves plain window messages. OnCmdMsg
 * serves WM_COMMAND and WM_NOTIFY: it matches the code and ID range, then either reports the match
 * through pHandlerInfo or calls the handler through call_command_handler.
 */
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
  // This is the root map: it has no base and only the terminator, so a search that reaches it ends
  // without a match.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, AfxHandler{}}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
  // These two are left to OnCmdMsg, which matches them by code and ID.
  if (message == WM_COMMAND || message == WM_NOTIFY) return nullptr;
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (e->nMessage == message) return e;
    }
  }
  return nullptr;
}

namespace {

// Calls a command or notification handler; FALSE when an _EX handler passes
// the notification on.
BOOL call_command_handler(CCmdTarget* target, const AFX_MSGMAP_ENTRY& e, UINT id, void* extra) {
  auto* notify = static_cast<AFX_NOTIFY*>(extra);
  switch (e.nSig) {
    case AfxSig_cmd_v:
      // If the variant holds a pointer of another signature, get_if yields null and the entry
      // counts as not handled.
      if (auto* f = std::get_if<void (CCmdTarget::*)()>(&e.pfn)) {
        (target->**f)();
        return TRUE;
      }
      return FALSE;
    case AfxSig_cmd_range:
      if (auto* f = std::get_if<void (CCmdTarget::*)(UINT)>(&e.pfn)) {
        (target->**f)(id);
        return TRUE;
      }
      return FALSE;
    case AfxSig_notify_v:
      if (auto* f = std::get_if<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(&e.pfn); f && notify) {
        (target->**f)(notify->pNMHDR, notify->pResult);
        return TRUE;
      }
      return FALSE;
    case AfxSig_notify_ex:
      if (auto* f = std::get_if<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&e.pfn); f && notify) {
        // The _EX handler's own result decides whether the search goes on.
        return (target->**f)(id, notify->pNMHDR, notify->pResult);
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const UINT packed = static_cast<UINT>(nCode);
  // nCode carries the message in its high word. A high word of WM_NOTIFY selects WM_NOTIFY; any
  // other value counts as WM_COMMAND.
  const UINT message = (packed >> 16) == WM_NOTIFY ? WM_NOTIFY : WM_COMMAND;
  const UINT code = packed & 0xFFFF;
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
      // The ID must lie within the inclusive range nID..nLastID.
      if (e->nMessage != message || (e->nCode & 0xFFFF) != code || nID < e->nID || nID > e->nLastID) continue;
      // With pHandlerInfo set, the first match is only reported and is not called.
      if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = e;
        return TRUE;
      }
      // A FALSE result, such as from an _EX handler, moves on to later entries and base maps.
      if (call_command_handler(this, *e, nID, pExtra)) return TRUE;
    }
  }
  return FALSE;
}
