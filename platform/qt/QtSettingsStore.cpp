#include "platform/qt/QtSettingsStore.h"

#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>

namespace korveld::platform {

namespace {
QString Key(const std::string& name) { return QStringLiteral("Settings/") + QString::fromStdString(name); }
} // namespace

QtSettingsStore::QtSettingsStore(const std::string& iniPath) : path_(iniPath)
{
    struct stat st {};
    // No file yet (a dangling link included): the first flush makes it.
    if (::stat(iniPath.c_str(), &st) != 0 && errno == ENOENT)
        return;
    // The settings class would open whatever has the name, a FIFO included,
    // and read all of it: it gets a copy of the bytes, read within bounds.
    const auto bytes = ReadWholeRegularFile(iniPath, kLargestFile);
    const QTemporaryDir scratch;
    if (!bytes || !scratch.isValid()) {
        leftUnread_ = true;
        return;
    }
    const QString copy = scratch.filePath(QStringLiteral("korveld.ini"));
    {
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<qint64>(bytes->size())) !=
                static_cast<qint64>(bytes->size())) {
            leftUnread_ = true;
            return;
        }
    }
    // Only read: a QSettings left with changes would write the file itself.
    const QSettings in(copy, QSettings::IniFormat);
    for (const QString& key : in.allKeys())
        values_[key] = in.value(key);
}

// Nothing is written as the store goes: the program writes its settings once,
// while the application lives; a store that outlives it (the process-wide
// one) would write after it, and one whose write failed would fail again.
QtSettingsStore::~QtSettingsStore() = default;

std::string QtSettingsStore::DefaultPath()
{
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x == '/')
        base = x;
    else if (const char* h = std::getenv("HOME"); h != nullptr)
        base = std::string(h) + "/.config";
    else
        base = ".";
    return base + "/korveld/korveld.ini";
}

std::optional<std::int32_t> QtSettingsStore::ReadNumber(const std::string& name) const
{
    const auto it = values_.find(Key(name));
    if (it == values_.end() || !it->second.isValid())
        return std::nullopt;
    const QVariant& v = it->second;
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::optional<std::string> QtSettingsStore::ReadText(const std::string& name) const
{
    const auto it = values_.find(Key(name));
    if (it == values_.end() || !it->second.isValid())
        return std::nullopt;
    return it->second.toString().toStdString();
}

void QtSettingsStore::WriteNumber(const std::string& name, std::int32_t value)
{
    values_[Key(name)] = static_cast<int>(value);
    dirty_ = true;
}

void QtSettingsStore::WriteText(const std::string& name, const std::string& value)
{
    values_[Key(name)] = QString::fromStdString(value);
    dirty_ = true;
}

bool QtSettingsStore::Flush()
{
    if (!dirty_)
        return true;
    if (leftUnread_)
        return false;
    // The INI text is made by the settings class in a private folder of its
    // own, then written to the real file in one piece.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString made = scratch.filePath(QStringLiteral("korveld.ini"));
    {
        QSettings out(made, QSettings::IniFormat);
        for (const auto& [key, value] : values_)
            out.setValue(key, value);
        out.sync();
        if (out.status() != QSettings::NoError)
            return false;
    }
    QFile text(made);
    if (!text.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = text.readAll();
    if (text.error() != QFileDevice::NoError)
        return false;
    // The next start would leave a larger file unread, and every setting
    // with it: the file there stays as it is.
    if (static_cast<std::size_t>(bytes.size()) > kLargestFile)
        return false;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    if (ec)
        return false;
    if (!WriteFileReplacing(path_, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return false;
    dirty_ = false;
    return true;
}

} // namespace korveld::platform
