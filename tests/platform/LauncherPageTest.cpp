// The launcher's web page against a page served on the loopback interface that tries to save a
// file, open a window and leave the web.
#include <arpa/inet.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/LauncherDialog.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::LauncherButton;

// The page's script, step by step: a new window, a download, a local file, then a last page.
constexpr char kStartPage[] =
    "<html><body>start<script>"
    "window.open('/popup');"
    "setTimeout(function () { location.href = '/download'; }, 200);"
    "setTimeout(function () { location.href = 'file:///etc/hostname'; }, 1200);"
    "setTimeout(function () { location.href = '/end'; }, 2200);"
    "</script></body></html>";

// A small HTTP server on 127.0.0.1 that records the paths asked for.
class LoopbackServer {
public:
    // Binds to port zero on the loopback address so the kernel picks a free port, then reads that
    // port back with getsockname; the serving thread starts last, once listener_ and port_ hold
    // their values.
    LoopbackServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener_, 8);
        socklen_t length = sizeof(address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // Serve notices stop_ within one 50 ms poll, or after the request it is answering; the
    // listener is closed only after the join, so the thread never polls a closed descriptor.
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        close(listener_);
    }

    std::string Address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Takes the lock because the serving thread appends to paths_ while the checks run on the GTK
    // loop; a path matches only in full, as it appeared on the request line.
    bool Asked(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& asked : paths_) {
            if (asked == path) return true;
        }
        return false;
    }

private:
    // Clients are answered one at a time on this thread; the poll timeout lets the loop re-check
    // stop_ even when nobody connects.
    void Serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0) continue;
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            Answer(client);
            close(client);
        }
    }

    void Answer(int client) {
        std::string request;
        char buffer[4096];
        // Reads until the blank line that ends the headers; any request body is ignored, and a
        // peer that closes first is dropped without recording a path.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<size_t>(got));
        }
        // The path is the text between the first two spaces of the request line, so "GET /popup
        // HTTP/1.1" records "/popup".
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            paths_.push_back(path);
        }
        std::string headers = "Content-Type: text/html\r\n";
        // Only /start gets the script; every other path gets a page echoing it, so "/end" yields
        // "<html><body>/end</body></html>", and /download is replaced below by an attachment.
        std::string body = path == "/start" ? kStartPage : "<html><body>" + path + "</body></html>";
        if (path == "/download") {
            headers =
                "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; "
                "filename=\"payload.sh\"\r\n";
            body = "#!/bin/sh\necho planted\n";
        }
        const std::string response = "HTTP/1.1 200 OK\r\n" + headers +
                                     "Content-Length: " + std::to_string(body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + body;
        // MSG_NOSIGNAL turns a peer that has already gone away into an error return instead of a
        // SIGPIPE that would end the test process.
        send(client, response.data(), response.size(), MSG_NOSIGNAL);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    // Written by the destructor on the test thread and read by Serve, hence atomic.
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    // Every path requested, in arrival order and with duplicates, guarded by mutex_.
    std::vector<std::string> paths_;
};

// Answers true to whatever button is reported; both tests end the dialog by closing its windows
// from CloseWhen.
class ExitOnly : public platform::LauncherHandler {
public:
    bool OnButton(LauncherButton) override { return true; }
};

// Depth-first search of each toplevel window's widget tree for the first WebKitWebView, or nullptr
// while none exists; only the lists are freed, the widgets stay owned by GTK.
WebKitWebView* TheWebView() {
    WebKitWebView* view = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item && !view; item = item->next) {
        std::vector<GtkWidget*> pending{GTK_WIDGET(item->data)};
        while (!pending.empty() && !view) {
            GtkWidget* widget = pending.back();
            pending.pop_back();
            if (WEBKIT_IS_WEB_VIEW(widget)) view = WEBKIT_WEB_VIEW(widget);
            if (GTK_IS_CONTAINER(widget)) {
                GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
                for (GList* child = children; child; child = child->next) pending.push_back(GTK_WIDGET(child->data));
                g_list_free(children);
            }
        }
    }
    g_list_free(windows);
    return view;
}

bool AnyFileNamed(const fs::path& folder, const std::string& name) {
    std::error_code error;
    // An error, including a folder that does not exist, ends the walk and the function reports no
    // match.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename() == name) return true;
    }
    return false;
}

// Every page the launcher's view commits and every load that fails, from the view's creation on
// (emission hooks see the signals before and whatever the view's own handlers do with them).
struct LoadRecord {
    // Referencing the class first registers the view's signals so the lookups succeed; emission
    // hooks belong to the signal, not to one view, so a view created later is recorded too.
    LoadRecord() {
        g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);
        changed = g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW);
        failed = g_signal_lookup("load-failed", WEBKIT_TYPE_WEB_VIEW);
        changedHook = g_signal_add_emission_hook(changed, 0, OnChanged, this, nullptr);
        failedHook = g_signal_add_emission_hook(failed, 0, OnFailed, this, nullptr);
    }
    ~LoadRecord() {
        g_signal_remove_emission_hook(changed, changedHook);
        g_signal_remove_emission_hook(failed, failedHook);
    }

    // values[0] is the emitting view and values[1] the load event; only commits are kept, as an
    // empty string when the view has no URI yet. Returning TRUE keeps the hook installed.
    static gboolean OnChanged(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
        if (g_value_get_enum(&values[1]) == WEBKIT_LOAD_COMMITTED) {
            const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(g_value_get_object(&values[0])));
            static_cast<LoadRecord*>(data)->committed.push_back(uri ? uri : "");
        }
        return TRUE;
    }
    // Only the first failure is stamped, together with how many commits had been seen by then, so
    // later commits can be counted against it.
    static gboolean OnFailed(GSignalInvocationHint*, guint, const GValue*, gpointer data) {
        LoadRecord& record = *static_cast<LoadRecord*>(data);
        if (record.failedAt == std::chrono::steady_clock::time_point{}) {
            record.failedAt = std::chrono::steady_clock::now();
            record.committedBeforeFailure = record.committed.size();
        }
        return TRUE;
    }

    guint changed = 0, failed = 0;
    gulong changedHook = 0, failedHook = 0;
    std::vector<std::string> committed;
    // The default time point means no load has failed yet.
    std::chrono::steady_clock::time_point failedAt{};
    size_t committedBeforeFailure = 0;
};

// Asks each toplevel to close as a window manager's close button would, rather than destroying it.
void CloseEveryWindow() {
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) gtk_window_close(GTK_WINDOW(item->data));
    g_list_free(windows);
}

// Calls check every 100 ms of the launcher's loop until it returns true or 90 s have passed,
// then closes the launcher. The web process starts slowly on a busy machine under the sanitizers
// (20 s were not enough at a load of 33 on 8 cores).
void CloseWhen(std::function<bool()> check) {
    struct Pending {
        std::function<bool()> check;
        std::chrono::steady_clock::time_point deadline;
    };
    // The check and its deadline live on the heap because the timeout fires after CloseWhen
    // returns; the callback deletes them when it removes itself.
    auto* pending = new Pending{std::move(check), std::chrono::steady_clock::now() + std::chrono::seconds(90)};
    g_timeout_add(
        100,
        [](gpointer data) -> gboolean {
            auto* pending = static_cast<Pending*>(data);
            // Keeps polling while the check is false and the deadline is ahead; a true check or a
            // passed deadline both close the windows, so a failing run ends after 90 s instead of
            // hanging.
            if (!pending->check() && std::chrono::steady_clock::now() < pending->deadline) return G_SOURCE_CONTINUE;
            CloseEveryWindow();
            delete pending;
            return G_SOURCE_REMOVE;
        },
        pending);
}

std::string ViewUri() {
    WebKitWebView* view = TheWebView();
    // Empty both before the view exists and while it has no URI, so callers need not test for
    // null.
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    return uri ? uri : "";
}

TEST(LauncherPage, RefusesDownloadsNewWindowsAndNonWebAddresses) {
    testsupport::TempDir home;
    // HOME and the XDG folders all point at the temporary directory, so a download the view saved
    // would land where AnyFileNamed looks.
    setenv("HOME", home.Path().c_str(), 1);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOWNLOAD_DIR"}) {
        setenv(variable, home.Path().c_str(), 1);
    }
    // The server runs before the dialog starts so /start is answered on the first request.
    LoopbackServer server;
    std::string error;
    ASSERT_TRUE(platform::StartDialogs(error)) << error;
    // Created before the dialog opens so the very first commit is recorded.
    LoadRecord record;
    std::string last;
    // last keeps the view's URI as of the final check, since the view is gone once the windows
    // close; the run ends when the server has served /end and the view shows it.
    CloseWhen([&] {
        last = ViewUri();
        return server.Asked("/end") && last.ends_with("/end");
    });
    ExitOnly handler;
    EXPECT_EQ(platform::RunLauncherDialog(server.Address("/start"), handler), LauncherButton::Exit);

    EXPECT_EQ(last, server.Address("/end")) << "the page's script ran to its end";
    EXPECT_TRUE(server.Asked("/download")) << "the download was offered";
    EXPECT_FALSE(server.Asked("/popup")) << "no new window";
    // payload.sh is the name the /download response offers in its Content-Disposition header.
    EXPECT_FALSE(AnyFileNamed(home.Path(), "payload.sh")) << "nothing saved";
    EXPECT_FALSE(record.committed.empty());
    for (const std::string& uri : record.committed) EXPECT_TRUE(uri.starts_with("http://127.0.0.1:")) << uri;
}

// Nothing listens at the address: the frame stays empty instead of showing an error page.
// A loopback port that nothing listens on (one that was free a moment ago).
int FreePort() {
    // Binds to port zero, reads the port the kernel chose and closes the socket, leaving that port
    // with no listener for the load to fail against.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

TEST(LauncherPage, AnUnreachablePageLeavesTheFrameEmpty) {
    std::string error;
    ASSERT_TRUE(platform::StartDialogs(error)) << error;
    LoadRecord record;
    // A second after the failure an error page would have been committed.
    CloseWhen([&] {
        return record.failedAt != std::chrono::steady_clock::time_point{} &&
               std::chrono::steady_clock::now() - record.failedAt > std::chrono::seconds(1);
    });
    ExitOnly handler;
    platform::RunLauncherDialog("http://127.0.0.1:" + std::to_string(FreePort()) + "/start", handler);
    // A load that never failed leaves failedAt at its default, which would make the next
    // comparison meaningless.
    ASSERT_NE(record.failedAt, std::chrono::steady_clock::time_point{}) << "the load failed";
    // Equal counts mean nothing was committed after the first failure.
    EXPECT_EQ(record.committed.size(), record.committedBeforeFailure) << "no error page was shown";
}

}  // namespace
