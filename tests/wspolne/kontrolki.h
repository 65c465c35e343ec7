#pragma once
// Widget tests reach a window's controls by the names the program gives them, as a user finds
// them by their captions: the windows keep their controls private.
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

namespace kt::test {

template <typename T> T* kontrolka(const QObject* okno, const QString& nazwa) {
    T* k = okno->findChild<T*>(nazwa);
    if (!k) ADD_FAILURE() << "no control " << nazwa.toStdString();
    return k;
}

} // namespace kt::test
