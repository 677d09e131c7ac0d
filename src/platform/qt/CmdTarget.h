#pragma once
// Command routing: a command id reaches a chain of targets (view, document,
// frame, application); the first target with a handler runs it. Before a menu
// opens and when the program is idle, every command's update handler decides
// whether the command is enabled or checked; a command no target handles is
// disabled.

#include <functional>
#include <map>

// The state an update handler sets for one command.
class CCmdUI {
 public:
  explicit CCmdUI(int id) : m_nID(id) {}
  void Enable(bool on = true) {
    m_bEnabled = on;
    m_bHandled = true;
  }
  // 0 unchecked, 1 checked.
  void SetCheck(int check = 1) { m_nCheck = check; }

  int m_nID;
  bool m_bEnabled = false;
  bool m_bHandled = false;  // some target answered
  int m_nCheck = -1;        // -1: not a checked command
};

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;

  // Runs the command's handler (update == null) or its update handler; false
  // when this target has neither for the id. A command handler without an
  // update handler enables its command.
  virtual bool OnCmdMsg(int id, CCmdUI* update);

 protected:
  void OnCommand(int id, std::function<void()> handler) { m_commands[id] = std::move(handler); }
  void OnUpdateCommand(int id, std::function<void(CCmdUI&)> handler) { m_updates[id] = std::move(handler); }

 private:
  std::map<int, std::function<void()>> m_commands;
  std::map<int, std::function<void(CCmdUI&)>> m_updates;
};
