// The list box gadget: a native list view, which also keeps the item text of
// each row for GadgetItemText.
#include <QWidget>

#include "platform/gui/gadget_impl.h"

namespace {

bool IsList(Gadget gadget) { return gadget && gadget->kind == GadgetKind::ListBox; }

// A selection change, a double click on a row, a right click on a row.
int EventOf(NativeListView::UserAction action) {
  switch (action) {
    case NativeListView::UserAction::kSelectionChanged: return EVENT_GADGETSELECT;
    case NativeListView::UserAction::kDoubleClickOnRow: return EVENT_GADGETACTION;
    case NativeListView::UserAction::kRightClickOnRow: return EVENT_GADGETMENU;
  }
  return EVENT_GADGETSELECT;
}

}  // namespace

Gadget CreateListBox(int x, int y, int width, int height, Gadget parent, int style) {
  std::unique_ptr<NativeListView> view;
  const auto [list, widget] =
      MakeControl(GadgetKind::ListBox, {parent, x, y, width, height}, style, [&](QWidget* in) {
        view = CreateNativeListView(in, x, y, width, height);
        return view->Widget();
      });
  if (!list) return nullptr;
  list->list = std::move(view);
  list->list->onUserAction = [source = list](NativeListView::UserAction action) {
    PostEvent(EventOf(action), source, source->list->SelectedRow());
  };
  return list;
}

int CountGadgetItems(Gadget list) { return IsList(list) ? list->list->RowCount() : 0; }

int SelectedGadgetItem(Gadget list) { return IsList(list) ? list->list->SelectedRow() : -1; }

std::string GadgetItemText(Gadget list, int index) {
  if (!IsList(list)) return {};
  return list->list->ItemText(index);
}

void AddGadgetItem(Gadget list, const std::string& text, int /*flags*/, int /*icon*/,
                   const std::string& /*tip*/, void* /*extra*/) {
  if (!IsList(list)) return;
  list->list->AddRow(text);
}

void ClearGadgetItems(Gadget list) {
  if (!IsList(list)) return;
  list->list->Clear();
}
