/*
 * Works out a first window size from the lists' own metrics. Each list needs its header, twelve
 * rows as the style lays them out, and its frame. The window grows by whatever the splitter's two
 * parts and the tool bar lack, and the screen's free area caps it. The splitter is then shared so
 * that the upper list gets its rows, but never more than half.
 */
#include "gui/app/first_window_size.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>

namespace pv {

namespace {

constexpr int RowsShown = 12;

// A row's height as the list's delegate lays it out: a line of text beside a small icon.
int rowHeight(const QTreeView& list) {
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = QStringLiteral("Xg");
    // Without a valid icon size on the view, a 16×16 icon is assumed.
    option.decorationSize = list.iconSize().isValid() ? list.iconSize() : QSize(16, 16);
    return list.style()
        ->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &list)
        .height();
}

int heightForRows(const QTreeView& list) {
    return list.header()->sizeHint().height() + RowsShown * rowHeight(list) + 2 * list.frameWidth();
}

} // namespace

void fitFirstWindowSize(QMainWindow& window, const QToolBar& toolBar, QSplitter& splitter,
                        const QTreeView& upper, const QTreeView& lower) {
    const int upperHeight = heightForRows(upper);
    const int listsHeight = upperHeight + heightForRows(lower);
    const QList<int> sizes = splitter.sizes();
    // This is negative when the lists already have room; std::max below then keeps the window from
    // shrinking.
    const int extraHeight = listsHeight - (sizes.value(0) + sizes.value(1));
    const int extraWidth = toolBar.sizeHint().width() - toolBar.width();
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize room = window.screen()->availableGeometry().size() - frame;
    window.resize(
        (window.size() + QSize(std::max(0, extraWidth), std::max(0, extraHeight))).boundedTo(room));
    const QList<int> grown = splitter.sizes();
    const int total = grown.value(0) + grown.value(1);
    // Example: with upperHeight 300 and a total of 500, each list gets 250; with a total of 800,
    // they get 300 and 500.
    splitter.setSizes({std::min(upperHeight, total / 2), total - std::min(upperHeight, total / 2)});
}

} // namespace pv
