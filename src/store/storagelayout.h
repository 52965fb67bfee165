#pragma once

#include <QString>

// The data folder and what lies where in it: "SaveData" for the JSON files
// and "host.txt", "Samples" for the sounds, "Content" with one folder per
// slide. Records name files by stored path (relative to the root for a file
// inside it); this turns them into absolute paths and back. A small value:
// whoever needs a folder of the layout holds one.
class StorageLayout {
public:
    StorageLayout() = default;
    explicit StorageLayout(const QString& root) : rootFolder(root) {}

    const QString& root() const { return rootFolder; }
    QString saveData() const;
    QString samples() const;
    QString content() const;
    // A slide's folder, named after the slide: its stored path and its
    // absolute path.
    static QString slideFolderStored(const QString& folderName);
    QString slideFolder(const QString& folderName) const;

    // Stored path to absolute path; empty for a blank stored path.
    QString absolute(const QString& storedPath) const;
    // Absolute path to stored path; empty for a blank path.
    QString stored(const QString& absolutePath) const;
    // The path (absolute, or stored) lies strictly below the root.
    bool contains(const QString& path) const;

private:
    QString rootFolder;
};
