/*
 * Turns secrets into marked texts for the settings file and back. ProtectSecret fetches or creates
 * the user's key, seals the text with AES-GCM under a new nonce and encodes nonce, cipher text and
 * tag together in Base64. UnprotectSecret takes the same layout apart and gives an empty result if
 * the key is absent or the tag does not match. Reading never creates a key; only protecting a
 * secret that is not empty does.
 */
#include "instrumentmanager/actions/protected_secrets.h"

#include "core/resources/app_ini.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kSecretMark = QStringLiteral("aes-gcm:");
constexpr int kSecretKeySize = 32;
constexpr int kSecretNonceSize = 12;
constexpr int kSecretTagSize = 16;

QByteArray ReadSecretKey() {
  QFile file(SecretKeyFileName());
  if (!file.open(QIODevice::ReadOnly)) return {};
  // One byte more than needed is requested, so that a file that is too long is noticed: it yields
  // 33 bytes and is refused like one that is too short.
  const QByteArray key = file.read(kSecretKeySize + 1);
  return key.size() == kSecretKeySize ? key : QByteArray();
}

// The user's key, made on first use; written through a descriptor opened with mode 0600 so that
// it is never readable by others, not even for a moment.
QByteArray SecretKeyForWriting() {
  QByteArray key = ReadSecretKey();
  // An existing key must be kept, as secrets stored earlier decipher only under it.
  if (!key.isEmpty()) return key;
  key.resize(kSecretKeySize);
  CryptoPP::AutoSeededRandomPool random;
  random.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(key.data()), size_t(key.size()));
  const QString fileName = SecretKeyFileName();
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  // O_EXCL refuses a file that already exists, so an unusable key file is removed first. O_EXCL
  // also ensures that the mode 0600 applies, since open sets the mode only for a file it creates.
  const QByteArray path = QFile::encodeName(fileName);
  ::unlink(path.constData());
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  // A partial write counts as failure, so no secret is sealed under a key that was not stored
  // whole. The short file left behind fails the length check next time and is replaced.
  const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size();
  ::close(fd);
  return written ? key : QByteArray();
}

}  // namespace

QString SecretKeyFileName() { return QFileInfo(AppIniFileName()).absolutePath() + QStringLiteral("/secrets.key"); }

QString ProtectSecret(const QString& secret) {
  if (secret.isEmpty()) return {};
  const QByteArray key = SecretKeyForWriting();
  // Without a key file the secret cannot be kept at all; an empty value loses it visibly rather
  // than writing it in clear text.
  if (key.isEmpty()) return {};
  // GCM must never see the same nonce twice under one key, so a new one is drawn per call.
  // Protecting the same secret twice therefore gives different texts.
  QByteArray nonce(kSecretNonceSize, '\0');
  CryptoPP::AutoSeededRandomPool random;
  random.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(nonce.data()), size_t(nonce.size()));
  CryptoPP::GCM<CryptoPP::AES>::Encryption encryption;
  encryption.SetKeyWithIV(reinterpret_cast<const CryptoPP::byte*>(key.constData()), size_t(key.size()),
                          reinterpret_cast<const CryptoPP::byte*>(nonce.constData()), size_t(nonce.size()));
  const QByteArray plain = secret.toUtf8();
  std::string sealed;
  // With true as the third argument the source processes all input inside its constructor, so
  // sealed is complete after this statement. The source owns the filter and the sink and deletes
  // them.
  CryptoPP::StringSource(
      reinterpret_cast<const CryptoPP::byte*>(plain.constData()), size_t(plain.size()), true,
      new CryptoPP::AuthenticatedEncryptionFilter(encryption, new CryptoPP::StringSink(sealed), false, kSecretTagSize));
  // The nonce is not secret and travels in front. A secret of 8 bytes gives 12 + 8 + 16 = 36
  // bytes, which is 48 Base64 characters after the mark.
  return kSecretMark + (nonce + QByteArray::fromStdString(sealed)).toBase64();
}

QString UnprotectSecret(const QString& stored) {
  if (!stored.startsWith(kSecretMark)) return stored;
  const QByteArray sealed = QByteArray::fromBase64(stored.mid(kSecretMark.size()).toLatin1());
  const QByteArray key = ReadSecretKey();
  // The length check keeps the nonce pointer and the subtraction below within the data; 28 bytes
  // is the least a sealed text can have.
  if (key.isEmpty() || sealed.size() < kSecretNonceSize + kSecretTagSize) return {};
  try {
    CryptoPP::GCM<CryptoPP::AES>::Decryption decryption;
    decryption.SetKeyWithIV(reinterpret_cast<const CryptoPP::byte*>(key.constData()), size_t(key.size()),
                            reinterpret_cast<const CryptoPP::byte*>(sealed.constData()), kSecretNonceSize);
    std::string plain;
    // The tag stands at the end and is verified after the cipher text has been processed. A wrong
    // key or altered data throws then, so plain is returned only when the tag matched.
    CryptoPP::StringSource(reinterpret_cast<const CryptoPP::byte*>(sealed.constData()) + kSecretNonceSize,
                           size_t(sealed.size() - kSecretNonceSize), true,
                           new CryptoPP::AuthenticatedDecryptionFilter(
                               decryption, new CryptoPP::StringSink(plain),
                               CryptoPP::AuthenticatedDecryptionFilter::THROW_EXCEPTION, kSecretTagSize));
    return QString::fromUtf8(plain.data(), qsizetype(plain.size()));
  } catch (const CryptoPP::Exception&) {
    return {};
  }
}

QString ReadProtectedString(const TMemIniFile& ini, const QString& section, const QString& key) {
  return UnprotectSecret(ini.ReadString(section, key, QString()));
}

void WriteProtectedString(TMemIniFile& ini, const QString& section, const QString& key, const QString& secret) {
  ini.WriteString(section, key, ProtectSecret(secret));
}
