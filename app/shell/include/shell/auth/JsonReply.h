#pragma once

#include <http/HttpTransport.h>

#include <nlohmann/json.hpp>

#include <QString>

namespace shell::auth {

// The body as text, by the charset of its content type (UTF-8 when none is given).
QString decodeResponseText(const http::HttpResponse &response);

// The body parsed as a JSON object. A body that is not JSON throws nlohmann's parse error; a
// top level other than an object throws nlohmann's type error.
nlohmann::ordered_json parseJsonObject(const http::HttpResponse &response);

// A JSON value as text: strings as they are, anything else in its JSON form.
QString jsonText(const nlohmann::ordered_json &value);

} // namespace shell::auth
