// Things that keep one file of the save area from being written while they live, for the tests of
// a write the save area refuses: a read-only folder, a full disk, a folder where the file would be.
#pragma once
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

namespace harness {

// Reason() is what the system says of the write, null when the obstacle cannot be arranged here.
class WriteObstacle {
public:
    virtual ~WriteObstacle() = default;
    const char* Reason() const { return reason_; }

protected:
    const char* reason_ = nullptr;
};

// The file's folder takes no new file. The folder's permissions are no bar to root, so for root
// the folder is made immutable instead.
class ReadOnlyFolder : public WriteObstacle {
public:
    explicit ReadOnlyFolder(const std::string& file) : folder_(file.substr(0, file.find_last_of('/'))) {
        mkdir(folder_.c_str(), 0700);
        if (geteuid() != 0) {
            if (chmod(folder_.c_str(), 0500) == 0) reason_ = "Permission denied";
            return;
        }
        if (SetImmutable(true)) reason_ = "Operation not permitted";
    }
    ~ReadOnlyFolder() override {
        if (geteuid() != 0) chmod(folder_.c_str(), 0700);
        else if (reason_) SetImmutable(false);
    }

private:
    bool SetImmutable(bool on) {
        int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }
    std::string folder_;
};

// The disk has no room for the file: what the game writes goes first to the file's temporary,
// which here is the device that answers every write as a full disk does.
class FullDisk : public WriteObstacle {
public:
    explicit FullDisk(const std::string& file) : temporary_(file + ".tmp") {
        mkdir(file.substr(0, file.find_last_of('/')).c_str(), 0700);
        if (mknod(temporary_.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0) reason_ = "No space left on device";
    }
    ~FullDisk() override { unlink(temporary_.c_str()); }

private:
    std::string temporary_;
};

// An empty folder of the file's own name, so that the written file cannot be renamed into place.
class FolderInTheWay : public WriteObstacle {
public:
    explicit FolderInTheWay(const std::string& file) : file_(file) {
        mkdir(file.substr(0, file.find_last_of('/')).c_str(), 0700);
        if (mkdir(file_.c_str(), 0700) == 0) reason_ = "Is a directory";
    }
    ~FolderInTheWay() override { rmdir(file_.c_str()); }

private:
    std::string file_;
};

}  // namespace harness
