#pragma once
// Detached Ed25519 signatures of the update server's release descriptions, checked against a PEM
// public key.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kt {

// True only for a valid signature of `dane` by the key; a key that is not an Ed25519 public key
// in PEM form, or a signature of the wrong length, is simply not valid.
bool podpisPoprawny(QByteArrayView dane, const QByteArray& podpis, const QByteArray& kluczPem);

} // namespace kt
