#pragma once
// Drawing of previews onto QImage: no widgets here.
