/*
 * Serves one connection at a time on a background thread: it reads the request head, looks the
 * path up and writes one response before the socket closes. Tests change routes and read the last
 * path from their own thread, so mutex_ guards both. Destruction ends the loop and joins the
 * thread.
 */
#pragma once
// A loopback HTTP/1.0 server for tests: answers GETs from a table of path -> (status, body).

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <asio/ip/tcp.hpp>
#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>

namespace velmora::plugins::testing {

class HttpStub {
 public:
  // Port 0 lets the system pick a free port, which base() reports. The acceptor already listens
  // when the constructor returns, so a client may connect at once.
  HttpStub() : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    thread_ = std::thread([this] { serve(); });
  }
  ~HttpStub() {
    stopping_ = true;
    // Wake the blocking accept with one last connection.
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    std::error_code ec;
    s.connect(acceptor_.local_endpoint(), ec);
    // The accept has no timeout, so without the connection above this join could wait forever.
    thread_.join();
  }
  void route(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    // Assignment replaces an earlier answer, so a test can change a route while the server runs.
    routes_[path] = {status, std::move(body)};
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }
  std::string last_path() {
    std::lock_guard lock(mutex_);
    return last_path_;
  }

 private:
  void serve() {
    while (!stopping_) {
      asio::ip::tcp::socket socket(io_);
      std::error_code ec;
      acceptor_.accept(socket, ec);
      if (ec || stopping_) continue;
      asio::streambuf buffer;
      asio::read_until(socket, buffer, "\r\n\r\n", ec);
      if (ec) continue;
      std::string head(asio::buffers_begin(buffer.data()), asio::buffers_end(buffer.data()));
      // For "GET /a HTTP/1.1" the first space is at 3, so start is 4 and the path runs up to the
      // space at 6. A query stays part of the path.
      auto start = head.find(' ') + 1;
      std::string path = head.substr(start, head.find(' ', start) - start);
      std::pair<int, std::string> answer{404, "not here"};
      {
        std::lock_guard lock(mutex_);
        last_path_ = path;
        if (auto it = routes_.find(path); it != routes_.end()) answer = it->second;
      }
      std::string response = "HTTP/1.0 " + std::to_string(answer.first) + " X\r\nConnection: close\r\n";
      // A 204 response has no body by definition, so both the length and the body are left out.
      if (answer.first != 204) response += "Content-Length: " + std::to_string(answer.second.size()) + "\r\n";
      response += "\r\n";
      if (answer.first != 204) response += answer.second;
      // Passing ec keeps a client that hangs up early from raising an exception, which would end
      // the whole test program from this thread.
      asio::write(socket, asio::buffer(response), ec);
    }
  }

  // io_ comes first because the acceptor is built from it.
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>> routes_;
  std::string last_path_;
  bool stopping_ = false;
};

}  // namespace velmora::plugins::testing
