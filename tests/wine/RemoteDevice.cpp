/*
 * Sends one-line text requests to the Linux-side pty driver over the control port COM6 and turns
 * the answers into results. The constructor opens and configures the port once. Every public
 * method goes through request, which writes the line, reads the reply one byte at a time up to the
 * line feed, and removes the leading "ok". Bytes travel as lowercase hexadecimal so that no
 * payload can contain the line feed that ends a line. Any failure throws std::runtime_error.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "RemoteDevice.h"

#include <windows.h>

#include <sstream>
#include <stdexcept>

namespace ocrelis::wine {

namespace {

// Each byte becomes two lowercase digits, high nibble first: the byte 0x0A becomes "0a", so no
// line feed can appear inside a request.
std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The loop reads each byte as unsigned char so that c >> 4 stays within 0..15 for bytes from
  // 0x80 up.
  for (const unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string unhex(const std::string& text) {
  if (text.size() % 2 != 0) throw std::runtime_error("control line: odd hexadecimal");
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    // Each pair is parsed in base 16: "ff" gives 255, which is stored back as a char.
    out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Adds the Windows error code to the message; callers call this straight after the call that
// failed.
[[noreturn]] void failed(const std::string& what) {
  throw std::runtime_error("control line: " + what + " (Windows error " +
                           std::to_string(GetLastError()) + ")");
}

}  // namespace

RemoteDevice::RemoteDevice() {
  // Plain blocking I/O: the control line is not what is under test.
  HANDLE handle = CreateFileA("\\\\.\\COM6", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) failed("cannot open COM6");
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(handle, &dcb);
  dcb.BaudRate = CBR_9600;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  // Every read returns within 10 s, so a driver that stopped answering fails the test.
  COMMTIMEOUTS timeouts{};
  // The interval and multiplier fields stay zero, so this constant alone bounds each read and
  // write call.
  timeouts.ReadTotalTimeoutConstant = 10'000;
  timeouts.WriteTotalTimeoutConstant = 10'000;
  if (!SetCommState(handle, &dcb) || !SetCommTimeouts(handle, &timeouts)) {
    // A constructor that throws runs no destructor, so the handle has to be closed here.
    CloseHandle(handle);
    failed("cannot configure COM6");
  }
  m_control = handle;
}

RemoteDevice::~RemoteDevice() { CloseHandle(static_cast<HANDLE>(m_control)); }

std::string RemoteDevice::plug() { return request("plug"); }

void RemoteDevice::unplug() { request("unplug"); }

void RemoteDevice::send(std::string_view bytes) { request("send " + hex(bytes)); }

std::string RemoteDevice::receive(std::size_t count, std::chrono::milliseconds timeout) {
  return unhex(request("receive " + std::to_string(count) + " " + std::to_string(timeout.count())));
}

std::map<std::string, long> RemoteDevice::settings() {
  std::map<std::string, long> values;
  std::istringstream words(request("settings"));
  for (std::string word; words >> word;) {
    const auto equals = word.find('=');
    // Words without '=' are skipped; "csize=8" stores 8 under "csize".
    if (equals != std::string::npos)
      values[word.substr(0, equals)] = std::stol(word.substr(equals + 1));
  }
  return values;
}

std::string RemoteDevice::request(const std::string& line) {
  const HANDLE handle = static_cast<HANDLE>(m_control);
  const std::string out = line + "\n";
  DWORD written = 0;
  if (!WriteFile(handle, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) ||
      written != out.size()) {
    failed("cannot send \"" + line + "\"");
  }
  std::string reply;
  for (;;) {
    char c = 0;
    DWORD got = 0;
    if (!ReadFile(handle, &c, 1, &got, nullptr)) failed("read failed");
    // A successful read that returns zero bytes means the 10 s read timeout ran out.
    if (got == 0) throw std::runtime_error("control line: no answer to \"" + line + "\"");
    if (c == '\n') break;
    reply.push_back(c);
  }
  if (reply == "ok") return {};
  // The answer "ok 1a2b" yields "1a2b". Any other reply, such as an error text, throws with the
  // request in the message.
  if (reply.rfind("ok ", 0) == 0) return reply.substr(3);
  throw std::runtime_error("control line: \"" + line + "\" gave \"" + reply + "\"");
}

}  // namespace ocrelis::wine
