#include "platform/qt/CmdTarget.h"

bool CCmdTarget::OnCmdMsg(int id, CCmdUI* update) {
  if (update == nullptr) {
    auto it = m_commands.find(id);
    if (it == m_commands.end()) return false;
    // A handler may destroy its target (closing a document): run a copy.
    const std::function<void()> handler = it->second;
    handler();
    return true;
  }
  if (auto it = m_updates.find(id); it != m_updates.end()) {
    update->m_bHandled = true;
    it->second(*update);
    return true;
  }
  if (m_commands.count(id) != 0) {
    update->Enable(true);
    return true;
  }
  return false;
}
