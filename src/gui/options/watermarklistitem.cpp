/*
 * Tree row showing one watermark entry: its name with a checkbox in column 0, and its kind as text
 * and a style icon. The row deletes the entry when it is destroyed.
 */
#include "gui/options/watermarklistitem.h"

#include "base/watermark/watermarkentry.h"

#include <QApplication>
#include <QStyle>

TWatermarkListItem::TWatermarkListItem(TWaterMark *entry)
    : m_entry(entry)
{
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setCheckState(0, Qt::Unchecked);
    refresh();
    if (entry->Kind == WatermarkKind::Text) {
        setText(1, QStringLiteral("Text"));
        setIcon(0, QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    } else if (entry->Kind == WatermarkKind::Image) {
        setText(1, QStringLiteral("Image"));
        setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DesktopIcon));
    }
}

TWatermarkListItem::~TWatermarkListItem()
{
    delete m_entry;
}

void TWatermarkListItem::refresh()
{
    setText(0, m_entry->Name);
}
