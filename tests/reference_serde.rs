// What the serde references share: the 32-bit float field and the printing of
// answers in the system's notation. reference_tool.py joins this file before a
// reference's own files (see SHARED there), so it names its paths in full.

// A 32-bit float field: any number to the nearest 32-bit float; a finite number
// beyond the 32-bit range is refused where it is read, as a 64-bit number out
// of range is.
#[derive(Clone, Copy, PartialEq)]
#[allow(dead_code)]
struct Single(f32);
impl<'de> serde::Deserialize<'de> for Single {
    fn deserialize<D: serde::Deserializer<'de>>(d: D) -> Result<Self, D::Error> {
        struct V;
        impl<'de> serde::de::Visitor<'de> for V {
            type Value = Single;
            fn expecting(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result { f.write_str("f32") }
            fn visit_f64<E: serde::de::Error>(self, v: f64) -> Result<Single, E> {
                let x = v as f32;
                if x.is_infinite() && v.is_finite() { Err(E::custom("number out of range")) } else { Ok(Single(x)) }
            }
            fn visit_u64<E: serde::de::Error>(self, v: u64) -> Result<Single, E> { Ok(Single(v as f32)) }
            fn visit_i64<E: serde::de::Error>(self, v: i64) -> Result<Single, E> { Ok(Single(v as f32)) }
        }
        d.deserialize_f32(V)
    }
}
impl serde::Serialize for Single {
    fn serialize<S: serde::Serializer>(&self, s: S) -> Result<S::Ok, S::Error> { s.serialize_f32(self.0) }
}

// Answers: values compact, object keys in the map's order; serde_json's
// default map is ordered by key, byte-wise, as the system's value trees are.
// The reference library prints the same digits and thresholds, but no "+" in a positive exponent.
fn signed_exponent(text: String) -> String {
    match text.find('e') {
        Some(i) if !text[i + 1..].starts_with('-') => format!("{}e+{}", &text[..i], &text[i + 1..]),
        _ => text,
    }
}
fn f64_text(x: f64) -> String {
    if !x.is_finite() { return "null".into(); }
    signed_exponent(serde_json::to_string(&x).unwrap())
}
#[allow(dead_code)]
fn f32_text(x: f32) -> String {
    if !x.is_finite() { return "null".into(); }
    signed_exponent(serde_json::to_string(&x).unwrap())
}
fn print(v: &serde_json::Value, out: &mut String) {
    use serde_json::Value;
    match v {
        Value::Null | Value::Bool(_) | Value::String(_) => out.push_str(&serde_json::to_string(v).unwrap()),
        Value::Number(n) => {
            if n.is_u64() || n.is_i64() { out.push_str(&n.to_string()) } else { out.push_str(&f64_text(n.as_f64().unwrap())) }
        }
        Value::Array(a) => {
            out.push('[');
            for (i, e) in a.iter().enumerate() { if i > 0 { out.push(',') } print(e, out) }
            out.push(']');
        }
        Value::Object(m) => {
            out.push('{');
            for (i, (k, e)) in m.iter().enumerate() {
                if i > 0 { out.push(',') }
                out.push_str(&serde_json::to_string(k).unwrap());
                out.push(':');
                print(e, out);
            }
            out.push('}');
        }
    }
}
