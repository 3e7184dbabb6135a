#!/usr/bin/python3
"""Walks one window of a running program as a screen reader sees it, on the accessibility bus.

    walk_accessible_tree.py PROCESS_ID WINDOW_TITLE

Prints one line per finding and ends with status 0 once the window was found:
    unnamed <role> at <path>      a control a user reaches that has no name
    no role at <path>             a control a user reaches that says not what it is
    list <name> rows=<n> columns=<n> selected=<row,...> undescribed=<row,...>
                                  a list: its size, its selected rows, and the rows (of the
                                  first few) whose first cell, where pictures go, has no text
Ends with status 2 when the program or the window is not on the bus.
"""

import sys
import time

import pyatspi

# What a user reaches and works with: each needs a name a screen reader can say.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU,
    pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_DATE_EDITOR, pyatspi.ROLE_LINK,
}
LIST_ROLES = {pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE}
# Enough rows to see that the pictures are described, few enough to stay quick.
ROWS_LOOKED_AT = 20
WAIT_SECONDS = 10


def needs_name(node, states):
    return states.contains(pyatspi.STATE_FOCUSABLE) or node.getRole() in CONTROL_ROLES


def has_name(node):
    return bool((node.name or "").strip())


def report_list(node):
    table = node.queryTable()
    selected = ",".join(str(row) for row in table.getSelectedRows())
    undescribed = ",".join(
        str(row) for row in range(min(table.nRows, ROWS_LOOKED_AT))
        if not (table.getAccessibleAt(row, 0).description or "").strip())
    print(f"list {node.name or '?'} rows={table.nRows} columns={table.nColumns} "
          f"selected={selected} undescribed={undescribed}")


def walk(node, path, parent_role=None):
    states = node.getState()
    # A panel hidden until it has something to say is out of reach; a page of a tab or a stack
    # is hidden until chosen, and is walked.
    if not states.contains(pyatspi.STATE_VISIBLE) and parent_role != pyatspi.ROLE_LAYERED_PANE:
        return
    role = node.getRole()
    here = f"{path}/{node.getRoleName()} '{node.name or ''}'"
    if needs_name(node, states):
        if role in (pyatspi.ROLE_INVALID, pyatspi.ROLE_UNKNOWN):
            print(f"no role at {here}")
        if not has_name(node):
            print(f"unnamed {node.getRoleName()} at {here}")
    if role in LIST_ROLES and "Table" in pyatspi.listInterfaces(node):
        report_list(node)
        return  # the cells are the list's rows, looked at above
    if role == pyatspi.ROLE_COMBO_BOX:
        return  # its text field and pop-up list are parts of it, spoken by its name
    for child in node:
        if child is not None:
            walk(child, here, role)


def find_windows(process_id, title):
    """The program's windows of that title, and the program (None when it is not on the bus)."""
    for program in pyatspi.Registry.getDesktop(0):
        if program is not None and program.get_process_id() == process_id:
            return [window for window in program
                    if window is not None and window.name == title], program
    return [], None


def main():
    process_id, title = int(sys.argv[1]), sys.argv[2]
    # A window just shown reaches the bus a moment later.
    deadline = time.monotonic() + WAIT_SECONDS
    windows, program = find_windows(process_id, title)
    while not windows and time.monotonic() < deadline:
        time.sleep(0.2)
        windows, program = find_windows(process_id, title)
    if program is None:
        print(f"process {process_id} is not on the accessibility bus")
        return 2
    if not windows:
        shown = ", ".join(repr(window.name) for window in program if window is not None)
        print(f"no window titled {title!r} on the accessibility bus (it shows {shown})")
        return 2
    for window in windows:
        walk(window, "")
    return 0


if __name__ == "__main__":
    sys.exit(main())
