/*
 * Pushes a wait-cursor override for a busy guard's lifetime; a guard made not busy touches
 * nothing.
 */
#include "ui/grid/busy_cursor.h"

#include <QApplication>

namespace kavro {

BusyCursor::BusyCursor(bool busy) : busy_(busy)
{
    if (busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    if (busy_) QApplication::restoreOverrideCursor();
}

}  // namespace kavro
