// The native list view over Qt: a QTableView styled as a report-mode list,
// its model over our own row store, and the Win32-style messages.
//
// A rebuild sends a message per cell, so changes only touch the store and
// mark the Qt side dirty; the model is reset once, on the next pass of the
// event loop, before the next user input, or when somebody looks.
#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>

#include <algorithm>
#include <cstring>

#include "platform/base/text.h"
#include "platform/gui/listview/listview_impl.h"
#include "platform/gui/listview/listview_store.h"

namespace {

// The four bits make 0x400D. SetStyle acts on LVS_NOCOLUMNHEADER alone; the other bits are kept
// and given back by GetWindowLongA.
constexpr int32_t kCreateStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
constexpr int32_t kCreateExStyle = LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP;
// Win32 column formats (the low two bits of fmt).
constexpr int kFormatRight = 1;
constexpr int kFormatCenter = 2;

// Text that is not UTF-8 is read as Latin-1, one character per byte: the byte E4 shows as ä, which
// UTF-8 text would spell C3 A4.
QString Display(const ListText& text) {
  const auto size = static_cast<qsizetype>(text.bytes.size());
  return text.utf8 ? QString::fromUtf8(text.bytes.data(), size)
                   : QString::fromLatin1(text.bytes.data(), size);
}

// Bits above the low two are ignored, so 2049 & 3 = 1 aligns right. The values 0 and 3 both align
// left.
Qt::Alignment AlignmentOf(int format) {
  switch (format & 3) {
    case kFormatRight: return Qt::AlignRight | Qt::AlignVCenter;
    case kFormatCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// The model and the table hold references to the list view, so their methods that call it are
// defined after its class.
class ListViewImpl;

// Shows the store as it was at the last reset; rows added since are not
// announced to Qt until then, and rows gone since read as empty.
class ListModel : public QAbstractTableModel {
 public:
  ListModel(ListViewImpl& owner, QObject* parent) : QAbstractTableModel(parent), owner_(owner) {}

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : columns_;
  }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The counts change between the begin and end calls, as Qt requires of a reset. The reset drops
  // the view's selection and section sizes, which Sync puts back.
  void Publish(int rows, int columns) {
    beginResetModel();
    rows_ = rows;
    columns_ = columns;
    endResetModel();
  }
  // Announces new contents under unchanged counts, so the selection survives. With no rows or no
  // columns there is no last cell to name, hence the tests; headings are announced even when there
  // are no rows.
  void Refresh() {
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
  }

 private:
  ListViewImpl& owner_;
  // The counts last given to Qt. They can differ from the store's until the next Sync, so data and
  // headerData check against the store as well.
  int rows_ = 0;
  int columns_ = 0;
};

// The table widget; user input reaches the owner, which tells selection
// changes, double clicks and right clicks on rows.
class ListTable : public QTableView {
 public:
  ListTable(ListViewImpl& owner, QWidget* parent) : QTableView(parent), owner_(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // False below the last row and also to the right of the last column, since indexAt needs both a
  // row and a column under the pointer.
  bool OnRow(const QMouseEvent* event) const { return indexAt(event->position().toPoint()).isValid(); }

  ListViewImpl& owner_;
};

// Program calls and messages change store_ and set dirty bits; Sync carries them to the table. The
// selection the program sees is selectedRow_, not Qt's: Sync copies it into Qt, and only UserInput
// copies Qt's back.
class ListViewImpl final : public NativeListView {
 public:
  ListViewImpl(QWidget* parent, int x, int y, int width, int height);
  // The table goes first, while the store it reads through the model still exists. If a Qt parent
  // has already deleted it, the QPointer is null and the delete does nothing.
  ~ListViewImpl() override { delete table_.data(); }

  QWidget* Widget() override { return table_; }
  void AddRow(std::string_view text) override;
  void Clear() override;
  int RowCount() const override { return store_.RowCount(); }
  // Gives the stored bytes unchanged, without the 8-bit conversion GetItem makes for UTF-8 text. A
  // row out of range gives an empty string.
  std::string ItemText(int row) const override {
    if (row < 0 || row >= store_.RowCount()) return {};
    return std::string(store_.Item(row).bytes);
  }
  int SelectedRow() const override { return selectedRow_; }
  int32_t Style() const override { return style_; }
  void SetStyle(int32_t style) override;
  LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

  // For the model and the table.
  ListStore& Store() { return store_; }
  int32_t ExStyle() const { return exStyle_; }
  int TextWidth(ListText text) const;
  void Sync();
  template <typename Input>
  void UserInput(Input input);
  void UserEvent(UserAction action) {
    if (onUserAction) onUserAction(action);
  }
  void FontChanged();

 private:
  // What Sync has to do: kRows resets the model, kCells announces new contents, kWidths sets the
  // section sizes again. The bits add up until then.
  enum Dirty : unsigned { kRows = 1, kCells = 2, kWidths = 4 };

  // At most one posted Sync is pending: filling 200 rows of 5 cells sends 1000 messages but posts
  // a single call.
  void Changed(unsigned what) {
    dirty_ |= what;
    if (!syncPosted_) PostSync();
  }
  void PostSync();
  int QtSelectedRow() const;
  void RestoreSelection();
  void ApplyExStyle();
  void UserResized(int column, int width);

  // Cell texts arrive by the thousand; the rarer messages stay out of line
  // so that the common path stays short.
  [[gnu::always_inline]] LRESULT SetItem(const LVITEM* item);
  [[gnu::noinline]] LRESULT OtherMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT InsertColumn(WPARAM index, const LVCOLUMN* column);
  LRESULT SetColumn(WPARAM index, const LVCOLUMN* column);
  LRESULT GetItem(LVITEM* item) const;
  LRESULT SetExStyle(WPARAM mask, LPARAM values);

  QPointer<ListTable> table_;
  ListModel* model_ = nullptr;  // a child of table_
  ListStore store_;
  int32_t style_ = kCreateStyle;
  int32_t exStyle_ = kCreateExStyle;
  // The row reported to the program, -1 for none. It outlives model resets, which clear Qt's own
  // selection.
  int selectedRow_ = -1;
  unsigned dirty_ = 0;
  bool syncPosted_ = false;
  // True while Sync works on the widgets, so that UserResized can tell the program's widths from a
  // drag by the user.
  bool syncing_ = false;
};

// ---- the model ----

QVariant ListModel::data(const QModelIndex& index, int role) const {
  ListStore& store = owner_.Store();
  if (!index.isValid() || index.row() >= store.RowCount() || index.column() >= store.ColumnCount()) {
    return {};
  }
  const ListText cell = store.Cell(index.row(), index.column());
  switch (role) {
    case Qt::DisplayRole:
      return Display(cell);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(AlignmentOf(store.Format(index.column())));
    case Qt::ToolTipRole:
      // Info tips give the whole text of a cell that does not fit.
      if ((owner_.ExStyle() & LVS_EX_INFOTIP) &&
          owner_.TextWidth(cell) + ListStore::kFitMargin > store.Width(index.column())) {
        return Display(cell);
      }
      return {};
    default:
      return {};
  }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  ListStore& store = owner_.Store();
  if (orientation != Qt::Horizontal || section < 0 || section >= store.ColumnCount()) return {};
  if (role == Qt::DisplayRole) return Display(store.Heading(section));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(AlignmentOf(store.Format(section)));
  return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  // Without full-row select only the row's own text is highlighted.
  if (index.column() == 0 || (owner_.ExStyle() & LVS_EX_FULLROWSELECT)) flags |= Qt::ItemIsSelectable;
  return flags;
}

// ---- user input ----

void ListTable::mousePressEvent(QMouseEvent* event) {
  // The row test runs inside UserInput, after its Sync; made earlier, it could hit rows that the
  // store no longer has.
  owner_.UserInput([&] {
    if (OnRow(event)) {
      QTableView::mousePressEvent(event);
    } else {
      clearSelection();  // a click below the rows
    }
  });
}

void ListTable::mouseReleaseEvent(QMouseEvent* event) {
  // The right click is told after UserInput returns, so a selection change comes first and
  // SelectedRow is already up to date when the click is handled.
  bool onRow = false;
  owner_.UserInput([&] {
    onRow = OnRow(event);
    QTableView::mouseReleaseEvent(event);
  });
  if (onRow && event->button() == Qt::RightButton) owner_.UserEvent(NativeListView::UserAction::kRightClickOnRow);
}

void ListTable::mouseDoubleClickEvent(QMouseEvent* event) {
  bool onRow = false;
  owner_.UserInput([&] {
    onRow = OnRow(event);
    if (onRow) {
      QTableView::mouseDoubleClickEvent(event);
    } else {
      clearSelection();
    }
  });
  if (onRow && event->button() == Qt::LeftButton) owner_.UserEvent(NativeListView::UserAction::kDoubleClickOnRow);
}

void ListTable::mouseMoveEvent(QMouseEvent* event) {
  // Dragging with a button held does not move a single selection.
  if (event->buttons() == Qt::NoButton) QTableView::mouseMoveEvent(event);
}

void ListTable::keyPressEvent(QKeyEvent* event) {
  // Keys that leave the selected row as it was raise no event, because UserInput compares the row
  // before and after.
  owner_.UserInput([&] { QTableView::keyPressEvent(event); });
}

void ListTable::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) owner_.FontChanged();
}

// ---- the list view ----

ListViewImpl::ListViewImpl(QWidget* parent, int x, int y, int width, int height)
    : table_(new ListTable(*this, parent)),
      store_([this](ListText text) { return TextWidth(text); }, 0) {
  // The table is the model's parent and deletes it. Setting the model also creates the selection
  // model that QtSelectedRow and RestoreSelection rely on.
  model_ = new ListModel(*this, table_);
  table_->setModel(model_);
  table_->setGeometry(x, y, width, height);
  table_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setTabKeyNavigation(false);
  table_->setWordWrap(false);
  table_->setCornerButtonEnabled(false);
  table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  QHeaderView* rows = table_->verticalHeader();
  rows->hide();
  rows->setMinimumSectionSize(1);
  // With fixed sections the rows keep the height that FontChanged sets, and the user cannot drag
  // it.
  rows->setSectionResizeMode(QHeaderView::Fixed);

  QHeaderView* header = table_->horizontalHeader();
  // A column may be 0 wide: InsertColumn uses that width when the caller passes none.
  header->setMinimumSectionSize(0);
  // Stretching would make the last column differ from the width the program set for it.
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  // The signal also fires for the resizeSection calls in Sync; UserResized sorts those out.
  QObject::connect(header, &QHeaderView::sectionResized, table_,
                   [this](int column, int, int size) { UserResized(column, size); });

  // The selection stays shown while the list has no focus.
  QPalette palette = table_->palette();
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
  }
  table_->setPalette(palette);

  // The one column spans the list until somebody sizes it.
  store_.SetWidth(0, std::max(0, width - 2 * table_->frameWidth()));
  FontChanged();
  SetStyle(style_);
  ApplyExStyle();
  // The model starts with 0 rows and 0 columns, so the store's first column reaches Qt through
  // this reset.
  Changed(kRows);
}

// Measures in the table's current font, and gives 0 once the table is gone. The store calls this
// too.
int ListViewImpl::TextWidth(ListText text) const {
  return table_ ? table_->fontMetrics().horizontalAdvance(Display(text)) : 0;
}

void ListViewImpl::AddRow(std::string_view text) {
  store_.AddRow(text);
  Changed(kRows | kWidths);
}

void ListViewImpl::Clear() {
  store_.Clear();
  // Without this the next UserInput would find Qt's selection empty, see it differ from the old
  // row and report a change the user never made.
  selectedRow_ = -1;
  Changed(kRows);
}

// Takes effect at once, with no Sync, as header visibility does not depend on the model. 0x400D
// hides the header, 0x000D shows it.
void ListViewImpl::SetStyle(int32_t style) {
  style_ = style;
  if (table_) table_->horizontalHeader()->setHidden(style_ & LVS_NOCOLUMNHEADER);
}

void ListViewImpl::PostSync() {
  if (!table_) return;
  syncPosted_ = true;
  // With the table as context, Qt drops the queued call when the table is destroyed. The
  // destructor deletes the table, so the lambda cannot run on a view that is gone.
  QMetaObject::invokeMethod(
      table_,
      [this] {
        // Cleared here alone. If user input has synced in the meantime, this call finds dirty_ at
        // 0 and does nothing.
        syncPosted_ = false;
        Sync();
      },
      Qt::QueuedConnection);
}

void ListViewImpl::Sync() {
  if (!table_ || dirty_ == 0) return;
  syncing_ = true;
  // A reset makes Qt read everything again, so kCells needs no work of its own then: rows, widths
  // and cells together give 7 and take this branch.
  if (dirty_ & kRows) {
    model_->Publish(store_.RowCount(), store_.ColumnCount());
    RestoreSelection();
    dirty_ |= kWidths;  // a reset forgets the section sizes
  } else if (dirty_ & kCells) {
    model_->Refresh();
  }
  // Must follow the branch above, which adds kWidths after a reset.
  if (dirty_ & kWidths) {
    QHeaderView* header = table_->horizontalHeader();
    for (int column = 0; column < store_.ColumnCount(); ++column) {
      header->resizeSection(column, store_.Width(column));
    }
  }
  dirty_ = 0;
  syncing_ = false;
}

template <typename Input>
void ListViewImpl::UserInput(Input input) {
  // Bringing Qt up to date first makes its selection equal selectedRow_, so any difference
  // afterwards comes from the input. With row 2 selected, a click on row 5 gives 5 against 2 and
  // one event; a second click there gives none.
  Sync();
  input();
  const int now = QtSelectedRow();
  if (now == selectedRow_) return;
  // Stored before the event, because the list box's handler reads SelectedRow to fill in the
  // event's data.
  selectedRow_ = now;
  UserEvent(UserAction::kSelectionChanged);
}

// Single selection leaves at most one row, so the top of the first range is that row. An empty
// selection has no first range and gives -1.
int ListViewImpl::QtSelectedRow() const {
  const QItemSelection selection = table_->selectionModel()->selection();
  return selection.isEmpty() ? -1 : selection.first().top();
}

// Raises no event, since selection changes are reported from UserInput alone. A row outside the
// store leaves nothing selected.
void ListViewImpl::RestoreSelection() {
  if (selectedRow_ < 0 || selectedRow_ >= store_.RowCount()) return;
  table_->selectionModel()->select(model_->index(selectedRow_, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListViewImpl::ApplyExStyle() {
  if (!table_) return;
  table_->setShowGrid(exStyle_ & LVS_EX_GRIDLINES);
  Changed(kCells);  // full-row select changes which cells are selectable
}

// Keeps the user's width in the store, so that later syncs do not undo it. The header may still
// show columns the store lacks; those are ignored. Nothing is marked dirty, as the header already
// has this size.
void ListViewImpl::UserResized(int column, int width) {
  if (syncing_ || column >= store_.ColumnCount()) return;
  store_.SetWidth(column, width);
}

// Text widths measured in the old font no longer hold. The row height follows the font: 15 pixels
// give rows of 19.
void ListViewImpl::FontChanged() {
  if (!table_) return;
  store_.ForgetWidths();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
}

// ---- messages ----

LRESULT ListViewImpl::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == LVM_SETITEMA) [[likely]] return SetItem(reinterpret_cast<const LVITEM*>(lParam));
  return OtherMessage(message, wParam, lParam);
}

LRESULT ListViewImpl::OtherMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_INSERTCOLUMNA: return InsertColumn(wParam, reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_SETCOLUMNA: return SetColumn(wParam, reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_GETITEMA: return GetItem(reinterpret_cast<LVITEM*>(lParam));
    case LVM_SETLISTBOXEXSTYLE: return SetExStyle(wParam, lParam);
    case LVM_GETLISTBOXEXSTYLE: return exStyle_;
    // Answered from the store, so rows just added count before any Sync.
    case LVM_GETITEMCOUNT: return store_.RowCount();
    case LVM_GETCOLUMNWIDTH:
      // Compared unsigned before the cast to int, so -1 passed as WPARAM is out of range and gives
      // 0.
      return wParam < static_cast<WPARAM>(store_.ColumnCount()) ? store_.Width(static_cast<int>(wParam))
                                                                 : 0;
    // Other messages change nothing and answer 0.
    default: return 0;
  }
}

// With 3 columns, index 7 inserts at 3 and returns 3. An index of -1 is huge as WPARAM and appends
// too.
LRESULT ListViewImpl::InsertColumn(WPARAM index, const LVCOLUMN* column) {
  if (column == nullptr) return -1;
  // An index past the end appends, as Win32 does.
  const int at = static_cast<int>(std::min<WPARAM>(index, store_.ColumnCount()));
  // A field counts only if its mask bit is set: mask 6 takes cx and the text but leaves the format
  // 0, left aligned. A negative width becomes 0.
  const int mask = column->mask;
  store_.InsertColumn(at, (mask & LVCF_WIDTH) ? std::max(0, column->cx) : 0, (mask & LVCF_FMT) ? column->fmt : 0,
                      (mask & LVCF_TEXT) && column->pszText ? column->pszText : "");
  // A changed column count needs a full reset; Refresh announces only cells within the old counts.
  Changed(kRows | kWidths);
  return at;
}

// Fields without their mask bit keep their value. The column count stays the same, so new contents
// and widths are enough and the model is not reset.
LRESULT ListViewImpl::SetColumn(WPARAM index, const LVCOLUMN* column) {
  if (column == nullptr || index >= static_cast<WPARAM>(store_.ColumnCount())) return 0;
  const int at = static_cast<int>(index);
  if (column->mask & LVCF_WIDTH) store_.SetWidth(at, std::max(0, column->cx));
  if (column->mask & LVCF_FMT) store_.SetFormat(at, column->fmt);
  if (column->mask & LVCF_TEXT) store_.SetHeading(at, column->pszText ? column->pszText : "");
  Changed(kCells | kWidths);
  return 1;
}

inline LRESULT ListViewImpl::SetItem(const LVITEM* item) {
  // Checked against the store, not the model, so a cell can be set right after its row was added.
  if (item == nullptr || item->iItem < 0 || item->iItem >= store_.RowCount() || item->iSubItem < 0 ||
      item->iSubItem >= store_.ColumnCount()) {
    return 0;
  }
  if (item->mask & LVIF_TEXT) {
    // A null text pointer empties the cell.
    store_.SetCell(item->iItem, item->iSubItem, item->pszText ? item->pszText : "");
    Changed(kCells);
  }
  return 1;
}

LRESULT ListViewImpl::GetItem(LVITEM* item) const {
  if (item == nullptr || item->iItem < 0 || item->iItem >= store_.RowCount() || item->iSubItem < 0 ||
      item->iSubItem >= store_.ColumnCount()) {
    return 0;
  }
  // Without a buffer that has room for at least the terminator nothing is written, yet the result
  // is still 1.
  if ((item->mask & LVIF_TEXT) && item->pszText != nullptr && item->cchTextMax > 0) {
    const ListText cell = store_.Cell(item->iItem, item->iSubItem);
    // A row's own UTF-8 text is handed out as 8-bit text, like any other.
    const std::string converted = cell.utf8 ? To8Bit(cell.bytes) : std::string();
    // The view may point into converted, which therefore has to live until the copy is done.
    const std::string_view bytes = cell.utf8 ? std::string_view(converted) : cell.bytes;
    // One byte is kept for the terminator: with cchTextMax 10, a text of 12 bytes is cut to 9.
    const size_t length = std::min(bytes.size(), static_cast<size_t>(item->cchTextMax - 1));
    std::memcpy(item->pszText, bytes.data(), length);
    item->pszText[length] = '\0';
  }
  return 1;
}

LRESULT ListViewImpl::SetExStyle(WPARAM mask, LPARAM values) {
  const int32_t previous = exStyle_;
  // A mask of 0 means every bit.
  const auto bits = mask == 0 ? ~int32_t{0} : static_cast<int32_t>(mask);
  // Bits outside the mask stay: from 1056, mask 1 with value 1 gives 1057, while mask 0 with value
  // 33 gives 33.
  exStyle_ = (exStyle_ & ~bits) | (static_cast<int32_t>(values) & bits);
  ApplyExStyle();
  return previous;
}

const ListViewImpl& Impl(const NativeListView& view) { return dynamic_cast<const ListViewImpl&>(view); }

// The snapshot functions read the Qt widgets; bringing them up to date first
// changes nothing that the program can observe.
ListViewImpl& Synced(const NativeListView& view) {
  auto& impl = const_cast<ListViewImpl&>(Impl(view));
  impl.Sync();
  return impl;
}

// The cast holds because Widget returns the ListTable. Each call syncs first, so the functions
// below see all earlier changes.
QTableView* TableOf(const NativeListView& view) { return static_cast<QTableView*>(Synced(view).Widget()); }

}  // namespace

std::unique_ptr<NativeListView> CreateNativeListView(QWidget* parent, int x, int y, int width,
                                                     int height) {
  return std::make_unique<ListViewImpl>(parent, x, y, width, height);
}

// The handle must have been made from a NativeListView pointer; a void pointer made from the
// widget or another type would not cast back correctly.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) return 0;
  return static_cast<NativeListView*>(window)->Message(message, wParam, lParam);
}

int32_t GetWindowLongA(HWND window, int32_t index) {
  if (window == nullptr || index != GWL_STYLE) return 0;
  return static_cast<NativeListView*>(window)->Style();
}

// Replaces the whole style word, so a caller changing one bit starts from GetWindowLongA: 0x400D
// without LVS_NOCOLUMNHEADER is 0x000D, and 0x400D is returned.
int32_t SetWindowLongA(HWND window, int32_t index, int32_t value) {
  if (window == nullptr || index != GWL_STYLE) return 0;
  auto* view = static_cast<NativeListView*>(window);
  const int32_t previous = view->Style();
  view->SetStyle(value);
  return previous;
}

void FlushView(const NativeListView& view) { Synced(view); }

// isHidden tells the header's own setting, even while the window around it is not on screen.
bool HeaderVisible(const NativeListView& view) { return !TableOf(view)->horizontalHeader()->isHidden(); }

int ColumnCount(const NativeListView& view) { return TableOf(view)->model()->columnCount(); }

int ColumnWidth(const NativeListView& view, int column) {
  return TableOf(view)->horizontalHeader()->sectionSize(column);
}

// The result is UTF-8 whatever the store holds: a Latin-1 E4 comes back as C3 A4.
std::string Heading(const NativeListView& view, int column) {
  return TableOf(view)->model()->headerData(column, Qt::Horizontal).toString().toStdString();
}

// A cell out of range has an invalid index, for which the model gives no data, so the result is an
// empty string.
std::string CellText(const NativeListView& view, int row, int column) {
  const QAbstractItemModel* model = TableOf(view)->model();
  return model->data(model->index(row, column)).toString().toStdString();
}
