/*
 * Reads the message boxes of a process by asking its accessibility objects over D-Bus. connect()
 * has to come first: it opens the session bus, asks there for the accessibility bus's address and
 * opens that bus under a second name. messageBoxes() then finds the process's root object and
 * gathers label texts from its dialog windows. Qt holds both connections by name, and that is the
 * state the functions share until disconnect() drops them.
 */
#include "accessibility.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QStringList>
#include <optional>
#include <utility>

namespace e2e::accessibility {
namespace {

const QString kSessionName = QStringLiteral("e2e-session");
const QString kBusName = QStringLiteral("e2e-a11y");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
constexpr int kCallTimeoutMs = 2000;

// Roles of AtspiRole that matter here.
constexpr unsigned kRoleAlert = 2;
constexpr unsigned kRoleDialog = 16;
constexpr unsigned kRoleLabel = 29;

struct Node {
  QString service;
  QString path;
};

// Looks the connection up by name; before connect() or after disconnect() this gives an
// unconnected object, not a new connection.
QDBusConnection bus() {
  return QDBusConnection(kBusName);
}

// Blocks for up to two seconds. A failure or timeout comes back as an error message, so callers
// check the type before reading arguments.
QDBusMessage call(const Node& node, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
  QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
  message.setArguments(arguments);
  return bus().call(message, QDBus::Block, kCallTimeoutMs);
}

std::vector<Node> children(const Node& node) {
  std::vector<Node> result;
  const QDBusMessage reply = call(node, kAccessible, QStringLiteral("GetChildren"));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return result;
  // Must be const: that selects QDBusArgument's reading overload of beginStructure(), where the
  // non-const one would start writing.
  const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    QString service;
    QDBusObjectPath path;
    list.beginStructure();
    list >> service >> path;
    list.endStructure();
    result.push_back({service, path.path()});
  }
  list.endArray();
  return result;
}

// A failed call gives 0, which matches none of the roles compared here.
unsigned role(const Node& node) {
  const QDBusMessage reply = call(node, kAccessible, QStringLiteral("GetRole"));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
  return reply.arguments().at(0).toUInt();
}

QString name(const Node& node) {
  const QDBusMessage reply = call(node, QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  // Properties.Get wraps its value in a D-Bus variant, so the string takes two steps to unwrap.
  return reply.arguments().at(0).value<QDBusVariant>().variant().toString();
}

// Visits parents before their children. Depth counts the levels below the direct children: 2
// reaches labels three levels under the starting node.
void collectLabels(const Node& node, int depth, QStringList& labels) {
  for (const Node& child : children(node)) {
    if (role(child) == kRoleLabel) labels << name(child);
    if (depth > 0) collectLabels(child, depth - 1, labels);
  }
}

// The process's application object on the accessibility bus, found by the process id
// behind each connection, so no registry daemon is needed.
std::optional<Node> applicationOf(pid_t process) {
  QDBusConnectionInterface* daemon = bus().interface();
  if (daemon == nullptr) return std::nullopt;
  const QStringList names = daemon->registeredServiceNames().value();
  for (const QString& service : names) {
    // Unique names start with a colon, one per connection; well-known names would lead to the same
    // processes again.
    if (!service.startsWith(QLatin1Char(':'))) continue;
    const QDBusReply<uint> pid = daemon->servicePid(service);
    // A connection can close after the names were listed; its reply is then invalid and the search
    // moves on.
    if (pid.isValid() && static_cast<pid_t>(pid.value()) == process) {
      return Node{service, QStringLiteral("/org/a11y/atspi/accessible/root")};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string connect(const std::string& sessionBusAddress) {
  QDBusConnection session =
      QDBusConnection::connectToBus(QString::fromStdString(sessionBusAddress), kSessionName);
  if (!session.isConnected()) return "cannot reach the session bus";
  QDBusMessage ask = QDBusMessage::createMethodCall(
      QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
  const QDBusMessage reply = session.call(ask, QDBus::Block, 10000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    return "no accessibility bus (is at-spi2-core installed?): " +
           reply.errorMessage().toStdString();
  }
  const QString address = reply.arguments().at(0).toString();
  if (!QDBusConnection::connectToBus(address, kBusName).isConnected()) {
    return "cannot reach the accessibility bus at " + address.toStdString();
  }
  return {};
}

void disconnect() {
  QDBusConnection::disconnectFromBus(kBusName);
  QDBusConnection::disconnectFromBus(kSessionName);
}

// An empty result can also mean no connection, or no such process on the bus.
std::vector<std::string> messageBoxes(pid_t process) {
  std::vector<std::string> boxes;
  if (!bus().isConnected()) return boxes;
  const std::optional<Node> application = applicationOf(process);
  if (!application) return boxes;
  for (const Node& window : children(*application)) {
    const unsigned r = role(window);
    if (r != kRoleAlert && r != kRoleDialog) continue;
    QStringList labels;
    collectLabels(window, 2, labels);
    // Drops unnamed labels and failed name reads; a box without text still counts, as an empty
    // string.
    labels.removeAll(QString());
    boxes.push_back(labels.join(QLatin1Char('\n')).toStdString());
  }
  return boxes;
}

}  // namespace e2e::accessibility
